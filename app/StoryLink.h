#pragma once
// A page to open in the story view: a title and a link, from a push message or a player's profile.

#include <QString>

#include <any>
#include <functional>
#include <optional>

struct StoryLink {
    std::optional<QString> title;
    std::optional<QString> link;
};

// How a row asks the screen it is on to open a page in the story view: the row knows the page (a
// StoryLink or a news Item, as the story screen takes them), the screen knows where stories go.
using OpenStory = std::function<void(std::any story)>;
