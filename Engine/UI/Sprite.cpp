/*
 * Finds a picture by name, checks it, and wraps it with its border and scale settings as a shared
 * sprite. Load goes from the cache to the name check, the file, the settings and then a texture: a
 * place in the shared UI atlas for small pictures, one of its own otherwise. The cache and the
 * settings are function-local statics, built at first use.
 */
#include "Engine/UI/Sprite.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "Engine/Core/Log.h"
#include "Engine/IO/Resources.h"
#include "Engine/Render/ImageBytes.h"
#include "Engine/Render/Texture2D.h"
#include "Engine/UI/GlyphAtlas.h"

namespace Engine {

namespace {
constexpr int MaxAtlasSprite = 256;

// std::less<> lets Load look up a string_view without building a string.
std::map<std::string, std::shared_ptr<Sprite>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<Sprite>, std::less<>> cache;
    return cache;
}

// Refuses empty names, a leading slash, backslashes and a path segment that is exactly "..":
// "UI/../x" fails, while "a..b" passes.
bool SafeName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) return false;
    for (size_t start = 0; start <= name.size();) {
        const size_t end = std::min(name.find('/', start), name.size());
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::vector<uint8_t>> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The sprite settings file, found as the pictures are (Resources::FindFile).
const nlohmann::json& Settings() {
    // Parsed once, at the first need, and kept for the program's life; UnloadAll does not make it
    // read again. With exceptions off, a syntax error yields a discarded value, which is no object
    // and so ends in the warning. A missing file gives an empty object silently.
    static nlohmann::json settings = [] {
        const auto path = Resources::FindFile("UI/Sprites", ".json");
        if (!path) return nlohmann::json::object();
        std::ifstream in(*path);
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        if (j.is_object()) return j;
        Log::Warning("[Sprite] UI/Sprites.json is not a JSON object; sprites have no borders.");
        return nlohmann::json::object();
    }();
    return settings;
}
}  // namespace

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, glm::vec4 border, float ppu) {
    auto s = std::make_shared<Sprite>();
    s->_texture = std::move(texture);
    s->_rect = rect;
    s->_border = border;
    // Zero, negative and NaN all fail the test and become 100, so a bad pixelsPerUnit in the
    // settings ends here too.
    s->_pixelsPerUnit = ppu > 0 ? ppu : 100.0f;
    return s;
}

std::shared_ptr<Sprite> Sprite::Load(std::string_view name) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    if (!SafeName(name)) {
        Log::Error("[Sprite] Refused sprite name '" + std::string(name) + "'.");
        return nullptr;
    }
    const std::string file = std::string(name) + ".png";
    // The assets' resources first, then the built assets' (the pictures made from Assets/UI).
    if (const auto path = Resources::FindFile(name, ".png")) {
        auto bytes = ReadBytes(*path);
        if (!bytes) {
            Log::Warning("[Sprite] " + file + " cannot be read.");
            return nullptr;
        }
        const auto info = ImageBytes::Check(*bytes, Texture2D::MaxImageSide, Texture2D::MaxImageSide);
        if (!info) {
            Log::Warning("[Sprite] " + file + " is not a picture.");
            return nullptr;
        }
        glm::vec4 border(0.0f);
        float ppu = 100.0f;
        const nlohmann::json& settings = Settings();
        // The key is the name exactly as passed to Load, folders included. The border counts only
        // when it is four numbers and otherwise stays 0; pixelsPerUnit is read independently of
        // it.
        if (auto it = settings.find(std::string(name)); it != settings.end() && it->is_object()) {
            const auto& b = it->value("border", nlohmann::json::array());
            if (b.is_array() && b.size() == 4 && b[0].is_number() && b[1].is_number() && b[2].is_number() &&
                b[3].is_number())
                border = {b[0].get<float>(), b[1].get<float>(), b[2].get<float>(), b[3].get<float>()};
            if (auto p = it->find("pixelsPerUnit"); p != it->end() && p->is_number()) ppu = p->get<float>();
        }
        const int width = info.Value().width, height = info.Value().height;
        std::shared_ptr<Texture2D> texture;
        Rect rect{0, 0, static_cast<float>(width), static_cast<float>(height)};
        // Small pictures join the UI atlas, so that they batch with texts and each other; the atlas
        // decodes them when its pixels are first needed.
        int ax = 0, ay = 0;
        // Both sides must be within the limit: 256 x 256 is offered to the atlas, 300 x 20 is not.
        if (width <= MaxAtlasSprite && height <= MaxAtlasSprite &&
            GlyphAtlas::Shared().AddEncodedSprite(name, std::move(*bytes), width, height, ax, ay)) {
            // Only the origin moves: a 32 x 32 picture placed at (100, 40) gets the rectangle
            // (100, 40, 32, 32) of the atlas texture.
            rect = {static_cast<float>(ax), static_cast<float>(ay), rect.width, rect.height};
            texture = GlyphAtlas::Shared().texture();
        } else {
            texture = std::make_shared<Texture2D>(1, 1);
            if (!texture->LoadImage(*bytes)) {
                Log::Warning("[Sprite] " + file + " is not a picture.");
                return nullptr;
            }
            texture->name = std::string(name);
        }
        auto sprite = Create(std::move(texture), rect, border, ppu);
        sprite->name = std::string(name);
        // Only a success is cached, so a name that failed is looked for, and logged, again at the
        // next Load.
        cache.emplace(std::string(name), sprite);
        return sprite;
    }
    Log::Warning("[Sprite] No picture named '" + std::string(name) + "'.");
    return nullptr;
}

// Drops only the cache's references: a sprite still held elsewhere lives on, and the next Load of
// its name makes a second one.
void Sprite::UnloadAll() { Cache().clear(); }

}  // namespace Engine
