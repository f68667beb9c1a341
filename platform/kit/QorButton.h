// Inspector attribute: a button drawn with the decorated field that calls `methodName` of the
// type that declares it. No effect in play.
#pragma once

#include <string>

#include "platform/engine.h"

namespace horde {

class QorButton : public FieldAttribute {
    HORDE_RECORD_DECL(QorButton)
    /// `scriptType`: the reflected type that declares the method (may be null).
    QorButton(std::string labelText, const TypeInfo* scriptType, std::string methodName)
        : methodName(std::move(methodName)), labelText(std::move(labelText)), classType(scriptType) {}
    /// The method the button calls.
    std::string methodName;
    /// The button's caption.
    std::string labelText;

    const TypeInfo* ClassType() const { return classType; }
    void setClassType(const TypeInfo* type) { classType = type; }

private:
    const TypeInfo* classType;
};

}  // namespace horde
