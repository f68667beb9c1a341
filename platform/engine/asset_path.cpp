/*
 * Checks the form of a path first and the disk second, so a rejected path is never looked up. The
 * first regular file found wins, so one beside the document hides its namesake under the asset
 * root.
 */
#include "platform/engine/asset_path.h"

#include <filesystem>
#include <vector>

namespace horde {

namespace fs = std::filesystem;

bool resolveAssetPath(const std::string& assetPath, const std::string& documentFile, const std::string& assetRoot,
                      std::string& fullPath, std::string& error) {
    fs::path p(assetPath);
    if (assetPath.empty() || p.is_absolute() || p.has_root_name() || p.has_root_directory()) {
        error = "expected an asset path relative to the scene or to assets/, got \"" + assetPath + "\"";
        return false;
    }
    // Whole components are compared: `a..b.json` passes, `x/../y.json` does not.
    for (const auto& part : p)
        if (part == "..") {
            error = "an asset path cannot leave the scene's folder or assets/ (\"" + assetPath + "\")";
            return false;
        }
    // With an error code, a failed probe counts as not found instead of throwing.
    std::error_code ec;
    std::vector<fs::path> candidates;
    if (!documentFile.empty()) candidates.push_back(fs::path(documentFile).parent_path() / p);
    candidates.push_back(fs::path(assetRoot) / p);
    for (auto& c : candidates)
        if (fs::is_regular_file(c, ec)) {
            fullPath = c.lexically_normal().string();
            return true;
        }
    error = "missing " + assetPath;
    return false;
}

}  // namespace horde
