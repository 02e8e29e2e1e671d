// A call resolved from a timeline event's key: the component found on the target object, the
// method found on it (none when its class offers no such method) and the key it came from.
#pragma once

#include <array>
#include <string>

#include "platform/anim/timeline/ComponentMethods.h"
#include "platform/engine/Component.h"

namespace foundation {

class EventInvocationInfo {
public:
    using ParameterKind = platform::timeline::ParameterKind;
    using MethodArgument = platform::timeline::MethodArgument;

    // The argument kinds a text converts to, in the order they are tried.
    static constexpr std::array<ParameterKind, 4> SupportedTypes{ParameterKind::Text, ParameterKind::Float,
                                                                 ParameterKind::Integer, ParameterKind::Boolean};

    EventInvocationInfo(platform::Ref<platform::Component> targetBehaviour, const platform::timeline::ComponentMethod* method,
                        std::string key)
        : TargetBehaviour(std::move(targetBehaviour)), Method(method), Key(std::move(key)) {}

    platform::Ref<platform::Component> TargetBehaviour;
    const platform::timeline::ComponentMethod* Method = nullptr;
    std::string Key;

    // Calls the method with one argument as it stands.
    void Invoke(const MethodArgument& argument) const;
    // Calls the method with the enumeration value of that number.
    void InvokEnum(int32_t value) const;
    void InvokeNoArgs() const;
    // Calls without argument, or with the text converted to the method's parameter kind.
    void Invoke(bool withArgument, const std::string& argumentText) const;

    // The text as a value of the kind; a text that does not read as one gives 0 or false.
    static MethodArgument ConvertToType(const std::string& text, ParameterKind kind);
    static bool IsValidAsType(const std::string& text, ParameterKind kind);
    static bool IsSupported(ParameterKind kind);
};

} // namespace foundation
