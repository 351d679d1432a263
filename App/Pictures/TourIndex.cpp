/*
 * Turns a folder of numbered pictures into one HTML page that shows them in the order taken. File
 * names are parsed into a number and a moment, the moment becomes a caption, and the sorted list
 * is rendered as a grid and written beside the pictures. The folder's file names are the only
 * input, so their form has to match what the recorder writes.
 */
#include "App/Pictures/TourIndex.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <system_error>
#include <utility>

#include "Engine/IO/FileIO.h"

namespace Orvanta::App {

namespace {

// "07-pause-dialog.png" → 7 and "pause-dialog"; false for any other name.
bool ParsePictureName(const std::string& fileName, int& number, std::string& name) {
    const size_t dash = fileName.find('-');
    // Turns away names without a dash, such as "index.html", and names with nothing before it. The
    // ending is compared exactly, so ".PNG" does not count.
    if (dash == 0 || dash == std::string::npos || fileName.size() <= 4 ||
        fileName.compare(fileName.size() - 4, 4, ".png") != 0)
        return false;
    // At most six digits get through, so the number is 999999 at the most and std::stoi below
    // cannot overflow or throw. The unsigned char keeps std::isdigit defined for bytes above 127.
    if (!std::all_of(fileName.begin(), fileName.begin() + static_cast<long>(dash),
                     [](unsigned char c) { return std::isdigit(c) != 0; }) ||
        dash > 6)
        return false;
    number = std::stoi(fileName.substr(0, dash));
    // Only the first dash splits. For "07-pause-dialog.png" the dash is at 2 and the size is 19,
    // so 12 characters are taken from position 3: "pause-dialog".
    name = fileName.substr(dash + 1, fileName.size() - 4 - dash - 1);
    // "07-.png" ends up here with an empty name and is refused; the outputs are already written by
    // then, so they count only when this returns true.
    return !name.empty();
}

// Works in a single pass over the input, so the "&" of an entity just added is not escaped again.
// The quotes are covered too because the result also goes into attribute values.
std::string Escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

std::string TourCaption(const std::string& moment) {
    // In the order a player meets them.
    static constexpr std::pair<std::string_view, std::string_view> Captions[] = {
        {"disclaimer", "The disclaimer"},
        {"main-menu", "The main menu"},
        {"skill-tree", "The skill tree"},
        {"skill-sheet", "A skill's sheet"},
        {"route-setup", "Route setup"},
        {"countdown", "Countdown"},
        {"run-approach", "The run: approach"},
        {"overview-approach", "The route overview: approach"},
        {"overlay-main", "Developer tools"},
        {"feedback-stage1", "Feedback: what to send"},
        {"feedback-stage2", "Feedback: a bug report"},
        {"pause-dialog", "Paused"},
        {"vault-cracked", "The vault cracked"},
        {"run-escape", "The run: escape"},
        {"overview-escape", "The route overview: escape"},
        {"heat-warning", "The heat warning"},
        {"map-helicopter", "The helicopter search"},
        {"results", "The result"},
        {"missions-tab", "Today's jobs"},
        {"stats-tab", "The statistics"},
    };
    for (const auto& [name, caption] : Captions)
        if (name == moment) return std::string(caption);
    // A moment not in the table still gets a caption: "boss-fight" would become "boss fight". A
    // new picture therefore works without an entry here.
    std::string words = moment;
    std::replace(words.begin(), words.end(), '-', ' ');
    return words;
}

std::vector<TourPicture> ListTourPictures(const std::filesystem::path& folder) {
    struct Numbered {
        int number;
        TourPicture picture;
    };
    std::vector<Numbered> found;
    // With the error code the iterator does not throw on a folder that is missing or unreadable;
    // the loop ends and what was found so far is returned, possibly nothing.
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        const std::string fileName = it->path().filename().string();
        int number = 0;
        std::string name;
        if (!ParsePictureName(fileName, number, name)) continue;
        found.push_back({number, {number, fileName, TourCaption(name)}});
    }
    // Sorted by value, because the recorder pads to two digits only and "100-" would come before
    // "99-" as text. Equal numbers, as from two runs into one folder, fall back to the file name,
    // since a directory is listed in no fixed order.
    std::sort(found.begin(), found.end(), [](const Numbered& a, const Numbered& b) {
        return a.number != b.number ? a.number < b.number : a.picture.fileName < b.picture.fileName;
    });
    std::vector<TourPicture> pictures;
    pictures.reserve(found.size());
    for (auto& f : found) pictures.push_back(std::move(f.picture));
    return pictures;
}

std::string TourIndexHtml(const std::vector<TourPicture>& pictures) {
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Orvanta — picture tour</title>\n"
        "<style>\n"
        "body{margin:0;padding:24px;background:#0b0f17;color:#e8ecf4;font-family:Inter,system-ui,sans-serif}\n"
        "h1{font-weight:600;font-size:22px;margin:0 0 20px}\n"
        ".grid{display:grid;grid-template-columns:repeat(auto-fill,minmax(220px,1fr));gap:20px}\n"
        "figure{margin:0}\n"
        "img{width:100%;border-radius:12px;display:block;background:#000}\n"
        "figcaption{margin-top:8px;font-size:14px;color:#9aa4b8}\n"
        "figcaption b{color:#5d6679;font-weight:600;margin-right:6px}\n"
        "</style>\n</head>\n<body>\n<h1>Orvanta — picture tour</h1>\n<div class=\"grid\">\n";
    for (const TourPicture& p : pictures) {
        // The bare file name serves as link and image source, so the page works only from the
        // pictures' own folder.
        const std::string file = Escaped(p.fileName);
        html += "<figure><a href=\"" + file + "\"><img src=\"" + file + "\" alt=\"" + Escaped(p.caption) +
                "\" loading=\"lazy\"></a><figcaption><b>" + std::to_string(p.number) + "</b>" + Escaped(p.caption) +
                "</figcaption></figure>\n";
    }
    html += "</div>\n</body>\n</html>\n";
    return html;
}

bool WriteTourIndex(const std::filesystem::path& folder, std::string& error) {
    // The folder is listed before the page is written, and index.html would not pass the name
    // check anyway, so the page never lists itself. The error text is set only on failure.
    const auto written = Engine::FileIO::WriteAllText(folder / "index.html", TourIndexHtml(ListTourPictures(folder)));
    if (!written) {
        error = written.Error();
        return false;
    }
    return true;
}

}  // namespace Orvanta::App
