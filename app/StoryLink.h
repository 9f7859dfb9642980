#pragma once
// A page to open in the story view: a title and a link, from a push message or a player's profile.

#include <QString>

#include <optional>

struct StoryLink {
    std::optional<QString> title;
    std::optional<QString> link;
};
