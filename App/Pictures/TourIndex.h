#pragma once
// TourIndex: the page that shows a picture tour — every "NN-name.png" of a folder, in number
// order, in a grid with its name under it — written as "index.html" beside the pictures.

#include <filesystem>
#include <string>
#include <vector>

namespace Orvanta::App {

struct TourPicture {
    std::string fileName;  // "07-vault-gold.png"
    std::string caption;   // "7 · vault gold"
};

// The numbered pictures of `folder`, in number order; other files are left out.
std::vector<TourPicture> ListTourPictures(const std::filesystem::path& folder);

// The page's HTML for these pictures; names are escaped.
std::string TourIndexHtml(const std::vector<TourPicture>& pictures);

// Writes "index.html" into `folder` (atomically); false with the reason in `error` when it cannot.
bool WriteTourIndex(const std::filesystem::path& folder, std::string& error);

}  // namespace Orvanta::App
