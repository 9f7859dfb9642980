// The configuration's colour fields and source lists, and the lookup of a story's source
// (ClubConfig::sourceNameOf, which the news tab asks for every story).
// Input: up to three lines, the news sources, their names and a story's link; the first line
// is also read as a colour.
#include "FuzzSupport.h"

#include "configs/ClubConfig.h"

#include <QString>
#include <QStringList>

using fuzzsupport::check;

namespace {

// Checks a cut list against its text: the fixed first entry, then the non-empty pieces in order.
// For ",a,,b" the pieces are "a" and "b"; joined they give "ab", the same as the text without its
// commas.
void checkList(const QStringList &list, const QString &first, const QString &text)
{
    check(!list.isEmpty() && list.first() == first, "the list starts with its first entry");
    QString joined;
    for (qsizetype i = 1; i < list.size(); ++i) {
        check(!list[i].isEmpty() && !list[i].contains(u','), "pieces are non-empty and hold no ','");
        joined += list[i];
    }
    QString withoutCommas = text;
    withoutCommas.remove(u',');
    check(joined == withoutCommas, "the pieces are the text without its ','s");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList lines = input.split(u'\n');
    const QString sourcesText = lines.value(0);
    // A missing line is nullopt, while an empty line is a present but empty text: "a\n" has empty
    // names and no link.
    const std::optional<QString> namesText =
        lines.size() > 1 ? std::optional<QString>(lines[1]) : std::nullopt;
    // Everything from the third line on is joined again, so a link may itself hold line breaks.
    const std::optional<QString> link =
        lines.size() > 2 ? std::optional<QString>(lines.mid(2).join(u'\n')) : std::nullopt;

    const int colour = ClubConfig::colourNumber(sourcesText);
    check(colour >= 0 && colour <= 0xFFFFFF, "a colour is 0..0xFFFFFF");
    check(ClubConfig::colourNumber(u' ' + sourcesText + u'\t') == colour,
          "blanks around a colour do not count");
    check(ClubConfig::colourNumber(std::nullopt) == 0, "no colour is black");

    // The first entry is a token like the others, so a link that contains "allsources" matches at
    // index 0.
    const QStringList sources = ClubConfig::cutSourceList(QStringLiteral("allsources"), sourcesText);
    checkList(sources, QStringLiteral("allsources"), sourcesText);
    const QStringList names = ClubConfig::cutSourceList(QStringLiteral("All"), namesText);
    checkList(names, QStringLiteral("All"), namesText.value_or(QString()));

    ClubConfig config;
    config.sources = sources;
    config.sourceNames = names;
    const std::optional<QString> answer = config.sourceNameOf(link);
    // Works out the expected answer independently, as the index of the first source contained in
    // the link. Both lists start with one fixed entry, so an index means the same in each. With
    // sources "gazette,herald" and names "Gazette", a link holding only "herald" matches at 2, but
    // there are just two names, so no name is expected.
    qsizetype match = -1;
    for (qsizetype i = 0; link && i < sources.size() && match < 0; ++i)
        if (link->contains(sources[i]))
            match = i;
    // Empty text and no value are different answers: comparing with QString() fails on nullopt.
    if (match < 0)
        check(answer == QString(), "a link that holds no token gets the empty text");
    else if (match < names.size())
        check(answer == names[match], "the first token in list order names the source");
    else
        check(!answer, "a token without a name gives no name");
    check(ClubConfig().sourceNameOf(link) == QString(), "without sources every link gets the empty text");
    return 0;
}
