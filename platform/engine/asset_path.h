// Asset paths that documents name (templates, controllers, rigs): relative paths confined to
// the folder of the document that names them or the asset folder, never elsewhere on disk.
#pragma once

#include <string>

namespace horde {

/// The file `assetPath` names: beside `documentFile` first (when given), then under
/// `assetRoot`. False with `error` set for an absolute path, one that climbs out with "..", or
/// one found in neither place.
bool resolveAssetPath(const std::string& assetPath, const std::string& documentFile, const std::string& assetRoot,
                      std::string& fullPath, std::string& error);

}  // namespace horde
