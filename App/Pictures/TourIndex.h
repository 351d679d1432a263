#pragma once
// TourIndex: the page that shows a picture tour — every "NN-moment.png" of a folder, in number
// order, in a grid with its caption under it — written as "index.html" beside the pictures.

#include <filesystem>
#include <string>
#include <vector>

namespace Orvanta::App {

struct TourPicture {
    int number = 0;        // 7
    std::string fileName;  // "07-pause-dialog.png"
    std::string caption;   // "Paused"
};

// What a picture of `moment` shows, as the page says it ("pause-dialog": "Paused"); a moment
// without a caption of its own is named by its words ("new-screen": "new screen").
std::string TourCaption(const std::string& moment);

// The numbered pictures of `folder`, in number order; other files are left out.
std::vector<TourPicture> ListTourPictures(const std::filesystem::path& folder);

// The page's HTML for these pictures; names are escaped.
std::string TourIndexHtml(const std::vector<TourPicture>& pictures);

// Writes "index.html" into `folder` (atomically); false with the reason in `error` when it cannot.
bool WriteTourIndex(const std::filesystem::path& folder, std::string& error);

}  // namespace Orvanta::App
