// The launch argument of a tapped notification and the stand-in's socket requests: what
// decodes to a story and what decodes to nothing.
#include "support/Printers.h"

#include "platform/extensions/PushProtocol.h"

#include <gtest/gtest.h>

using namespace platform::extensions;

namespace {

// The two kinds of empty result differ. std::nullopt means the argument is not a notification
// launch at all; an empty PushValues means it was decoded but held no text members.
struct LaunchCase {
    const char *name;
    QString argument;
    std::optional<PushValues> expected;
};

// Builds the two members that the cases expect, so a case with another set of members writes its
// PushValues out in full.
PushValues story(const QString &title, const QString &info)
{
    return {{QStringLiteral("title"), title}, {QStringLiteral("info"), info}};
}

// Works on strings alone, with no client or socket, so it needs no set-up of its own.
class LaunchArgument : public ::testing::TestWithParam<LaunchCase> {};

TEST_P(LaunchArgument, Decodes)
{
    // Compares the optionals as a whole, so a case fails both when a value is wrong and when an
    // empty result turns up in place of std::nullopt.
    EXPECT_EQ(decodeLaunchArgument(GetParam().argument), GetParam().expected);
}

const QString Json = QStringLiteral(
    "%7B%22title%22%3A%22Hart+signs%22%2C%22info%22%3A%22http%3A%2F%2Fa.example%2Fs%3Fx%3D1%22%7D");

// The decoder looks for the marker with its exact case, takes what follows, undoes percent escapes
// and reads a JSON object. In "utf8" the bytes %C3%BC become the single letter ü, while %FF%FE in
// "invalidUtf8" form no character and the whole argument is refused. Damage anywhere gives
// std::nullopt, never a partial story; a member of the wrong type just drops out, so a title of 5
// leaves the rest usable.
INSTANTIATE_TEST_SUITE_P(
    Push, LaunchArgument,
    ::testing::Values(
        LaunchCase{"escaped", QStringLiteral("GCMIntentJson") + Json,
                   story(QStringLiteral("Hart+signs"), QStringLiteral("http://a.example/s?x=1"))},
        LaunchCase{"plainJson", QStringLiteral(R"(GCMIntentJson{"title":"A","info":"http://a.example/"})"),
                   story(QStringLiteral("A"), QStringLiteral("http://a.example/"))},
        // Only the text after the first marker counts.
        LaunchCase{"textBeforeTheMarker", QStringLiteral("android.intent GCMIntentJson") + Json,
                   story(QStringLiteral("Hart+signs"), QStringLiteral("http://a.example/s?x=1"))},
        LaunchCase{"secondMarkerInsideTheTitle",
                   QStringLiteral(R"(GCMIntentJson{"title":"GCMIntentJson","info":"http://a.example/"})"),
                   story(QStringLiteral("GCMIntentJson"), QStringLiteral("http://a.example/"))},
        LaunchCase{"utf8", QStringLiteral("GCMIntentJson%7B%22title%22%3A%22M%C3%BCller%22%7D"),
                   PushValues{{QStringLiteral("title"), QStringLiteral("Müller")}}},
        LaunchCase{"otherMembersKept", QStringLiteral(R"(GCMIntentJson{"title":"A","extra":"x"})"),
                   PushValues{{QStringLiteral("title"), QStringLiteral("A")},
                              {QStringLiteral("extra"), QStringLiteral("x")}}},
        // Members that are not texts are left out; the story then has no link.
        LaunchCase{"numbersAndNullsLeftOut",
                   QStringLiteral(R"(GCMIntentJson{"title":5,"info":null,"x":[1]})"), PushValues{}},
        LaunchCase{"objectTitleLeftOut",
                   QStringLiteral(R"(GCMIntentJson{"title":{"a":"b"},"info":"http://a/"})"),
                   PushValues{{QStringLiteral("info"), QStringLiteral("http://a/")}}},
        LaunchCase{"emptyObject", QStringLiteral("GCMIntentJson%7B%7D"), PushValues{}},
        LaunchCase{"noMarker", Json, std::nullopt},
        LaunchCase{"markerInOtherCase", QStringLiteral("gcmintentjson") + Json, std::nullopt},
        LaunchCase{"empty", QString(), std::nullopt},
        LaunchCase{"markerOnly", QStringLiteral("GCMIntentJson"), std::nullopt},
        LaunchCase{"array", QStringLiteral("GCMIntentJson%5B%22a%22%5D"), std::nullopt},
        LaunchCase{"text", QStringLiteral("GCMIntentJson%22a%22"), std::nullopt},
        LaunchCase{"truncated", QStringLiteral("GCMIntentJson%7B%22title%22%3A%22A"), std::nullopt},
        LaunchCase{"badEscape", QStringLiteral("GCMIntentJson%7B%22title%22%3A%22A%ZZ%22%7D"), std::nullopt},
        LaunchCase{"trailingGarbage", QStringLiteral(R"(GCMIntentJson{"title":"A"}x)"), std::nullopt},
        // Not UTF-8, so not a JSON text.
        LaunchCase{"invalidUtf8", QStringLiteral("GCMIntentJson%7B%22title%22%3A%22%FF%FE%22%7D"),
                   std::nullopt}),
    [](const auto &param) { return std::string(param.param.name); });

TEST(PushProtocol, LaunchArgumentsRoundTrip)
{
    // The texts hold the characters that escaping tends to spoil. The "%" after 100 would read as
    // a broken escape if left bare, and because decoding keeps "+" as it is, a space has to be
    // written as an escape and not as "+".
    const PushValues values = story(QStringLiteral("Lowe: 'We go again' + 100% & more"),
                                    QStringLiteral("http://127.0.0.1:8080/stories/a.html?x=1&y=a+b"));
    const QString argument = encodeLaunchArgument(values);
    // %7B is the opening brace, so the JSON is sent in escaped form, although the decoder accepts
    // plain JSON too.
    EXPECT_TRUE(argument.startsWith(u"GCMIntentJson%7B"));
    EXPECT_EQ(decodeLaunchArgument(argument), values);
}

TEST(PushProtocol, RequestsRoundTripAndMalformedLinesAreRefused)
{
    const PushRequest message{PushRequest::Kind::Message,
                              story(QStringLiteral("T"), QStringLiteral("http://a/"))};
    const QByteArray line = encodeRequest(message);
    EXPECT_TRUE(line.endsWith('\n'));
    // The newline ends a request on the socket, so one inside the line would cut the message in
    // two.
    EXPECT_EQ(line.count('\n'), 1);
    const auto decoded = decodeRequest(line);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->kind, PushRequest::Kind::Message);
    EXPECT_EQ(decoded->values, message.values);

    // A request with no values must survive the trip as well, since unregistering has nothing to
    // send.
    const auto unregister = decodeRequest(encodeRequest({PushRequest::Kind::Unregister, {}}));
    ASSERT_TRUE(unregister);
    EXPECT_EQ(unregister->kind, PushRequest::Kind::Unregister);

    // In order: nothing at all, the reply text instead of a request, a message without values,
    // values that are a list, an unknown kind, and a list where the object should be. The unknown
    // kind is refused instead of falling back to one of the known ones.
    for (const QByteArray &bad : {QByteArray(), QByteArray("ok\n"), QByteArray(R"({"kind":"message"})"),
                                  QByteArray(R"({"kind":"message","values":[1]})"),
                                  QByteArray(R"({"kind":"wipe"})"), QByteArray(R"(["message"])")})
        EXPECT_FALSE(decodeRequest(bad)) << bad.constData();
}

} // namespace
