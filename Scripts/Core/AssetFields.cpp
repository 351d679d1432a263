/*
 * Builds the warning ReadEnum logs when a member is present but matches no enumeration value,
 * quoting the raw JSON and the default used instead.
 */
#include "Scripts/Core/AssetFields.h"

#include "Engine/Core/Log.h"

namespace Orvanta::Core {

void AssetFields::WarnUnknown(std::string_view assetLabel, std::string_view key, const std::string& value,
                              const char* fallback) {
    std::string message = "[";
    message.append(assetLabel).append("] Unknown ").append(key).append(" value ").append(value);
    message.append("; using ").append(fallback).append(".");
    Engine::Log::Warning(message);
}

}  // namespace Orvanta::Core
