#pragma once
// The club's settings for the whole run: the compiled-in club id, and the configuration record
// with the news-source lists cut from it once it has arrived. The application owns one, in its
// AppContext; every screen reads it from there.

#include "platform/events/EventDispatcher.h"
#include "platform/text/SubstringMatcher.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ClubConfig1;

// Announces the record's arrival as a change of its property "theConfig", after the source lists
// are cut, so that a screen made before it (the news tab) can catch up.
class ClubConfig : public platform::EventDispatcher {
public:
    static inline const QString TheConfigProperty = QStringLiteral("theConfig");

    static constexpr int ClubServerId = 49;

    // Unset until the configuration arrives.
    std::shared_ptr<ClubConfig1> theConfig;
    // Paired by position, "allsources" and "All" first; unset when the record has no news sources.
    std::optional<QStringList> sources;
    std::optional<QStringList> sourceNames;

    // The colour number of a colour field: decimal digits (a fraction is cut off) or hexadecimal
    // digits after 0x, blanks around ignored; anything else is 0, black. Always 0..0xFFFFFF.
    [[nodiscard]] static int colourNumber(const std::optional<QString> &text);

    // `first` followed by the pieces of `text` cut at every ",", empty pieces left out, the others
    // taken unchanged (no trimming, doubles kept).
    [[nodiscard]] static QStringList cutSourceList(const QString &first, const std::optional<QString> &text);

    // Stores the record and, when its newsSources is a non-empty text, the two source lists.
    void apply(const std::shared_ptr<ClubConfig1> &record);

    // The display name of the first source, in list order, whose token the link contains; the
    // empty text when none does or there are no sources, absent when that source has no name.
    // Its cost grows with the link's length, not with the number of sources.
    [[nodiscard]] std::optional<QString> sourceNameOf(const std::optional<QString> &link) const;

private:
    // The automaton over `sources`, made again whenever the list is another one: the copy held here
    // shares the list's data, so a list assigned or changed since has other data.
    struct Matcher {
        QStringList sources;
        platform::text::SubstringMatcher matcher;
    };
    mutable std::optional<Matcher> m_matcher;
};
