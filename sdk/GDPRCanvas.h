// The consent popup's template, "GDPR/GDPRCanvas": a screen canvas in front
// of everything with the frame, the two switches with their labels, the
// warning, the privacy link, and the "Continue without" and validate buttons
// side by side.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Template.h"

namespace SDKBundle {

// Sorting order of the popup's canvas: above every game canvas.
inline constexpr int kGDPRSortingOrder = 30000;

// The popup's words; the game hands them in its player's language.
struct ConsentTexts {
    std::string title = "Your privacy";
    std::string body =
        "We use your data to measure how the game is played, to improve it and to show you ads that fit you.";
    std::string confirmAge = "I confirm that I am 16 years of age or older.";
    std::string consent = "I agree to the processing of my data for analytics and personalised ads.";
    std::string warning = "Turn on both switches to accept.";
    std::string privacyLink = "Privacy policy";
    std::string ok = "OK";
    std::string decline = "Continue without";
};

engine::Template GDPRCanvasTemplate(ConsentTexts texts = {});
// The bundle's templates by resource name; empty when unknown.
engine::Template LoadSdkTemplate(std::string_view resource, const ConsentTexts& texts = {});

}  // namespace SDKBundle
