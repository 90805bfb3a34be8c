// The settings download and its reading, against a real https server on 127.0.0.1 whose certificate comes
// from a certificate authority made for the run.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "TestWebServer.h"
#include "online/CurlHttpClient.h"
#include "online/OnlineSettings.h"

using namespace std::chrono_literals;
using testweb::Pace;
using testweb::TestResponse;
using testweb::TestWebServer;

namespace {

// Tests that change the answer call Serve again with this path, which replaces the response set
// before it.
constexpr const char* kPath = "/vandrelorvix/settings.xml";
// The double quotes and the space before the closing mark both count: the declaration test expects
// a line without that space, or with single quotes, to be refused.
constexpr const char* kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>";
// Short bounds so the slow servers take a second, not ten.
constexpr auto kTestConnectTimeout = 500ms;
// This bounds the whole request. The slow server test allows four times as much, 4 × 1000 ms = 4
// s, before it calls the bound broken.
constexpr auto kTestTransferTimeout = 1000ms;

// The raw string opens directly with the declaration, because a document must start with it. The
// tilde in Sniper's note has to come back as a line break, and Calm has an empty note element
// rather than none.
const char* kGoodDocument = R"(<?xml version="1.0" encoding="UTF-8" ?>
<settings>
  <version>104</version>
  <download>https://mirror.test/download/</download>
  <support>https://mirror.test/help/</support>
  <macros>https://mirror.test/combos.bin</macros>
  <presets>
    <preset><name>Sniper</name><note>Steady~aim</note><file>sniper.profile</file></preset>
    <preset><name>Rush</name><note>Fast</note><file>rush.profile</file></preset>
    <preset><name>Calm</name><note></note><file>calm.profile</file></preset>
  </presets>
</settings>
)";

// For bodies that should get past the declaration check, so that what a test sees afterwards comes
// from Parse.
std::string Declared(const std::string& body) {
    return std::string(kDeclaration) + "\n" + body;
}

// One authority serves the whole suite, while each test gets a new https server signed by it, so
// paths set and requests recorded do not carry over. The settings under test live in the global
// onlineSettings, so a loop that checks one document after another calls ResetOnlineSettings
// between them.
class OnlineSettingsTest : public testing::Test {
protected:
    // Google Test runs this before it constructs the first fixture object. The server member needs
    // that order, since its initializer dereferences the authority pointer.
    static void SetUpTestSuite() {
        // Requests to the test servers never go through a proxy of the machine.
        setenv("no_proxy", "127.0.0.1", 1);
        authority = std::make_unique<testweb::TestAuthority>();
    }
    static void TearDownTestSuite() { authority.reset(); }

    // The client trusts the run's authority through its PEM, without which the test servers'
    // certificates would be refused. Only the connect bound can be changed by a test; the transfer
    // bound is fixed.
    online::CurlHttpClient Client(std::chrono::milliseconds connect = kTestConnectTimeout) const {
        return online::CurlHttpClient({connect, kTestTransferTimeout, authority->CertificatePem()});
    }

    // Download and, as start-up does, Parse only when the download gave a document.
    bool FetchFrom(const std::string& address) {
        online::CurlHttpClient client = Client();
        // A failed download returns before Parse, so a test that then checks for the defaults also
        // shows that Download itself changed none of them.
        if (!onlineSettings.Download(client, address)) {
            return false;
        }
        onlineSettings.Parse();
        return true;
    }
    // The body served at the settings path, then fetched from there.
    bool Fetch(const std::string& body, int status = 200) {
        // Serving again replaces the earlier answer, so a test may call Fetch repeatedly with
        // different bodies. The status is separate from the body so that a good document can be
        // sent with an error status.
        server.Serve(kPath, testweb::Page(status, body));
        return FetchFrom(server.Address(kPath));
    }

    // The support address is compared with a named default while the other texts must be empty.
    // That tells a document without settings from one that merely lacks a support element, which
    // empties the address.
    static void ExpectDefaults() {
        EXPECT_FALSE(onlineSettings.newerVersionAvailable);
        EXPECT_EQ(onlineSettings.version, "");
        EXPECT_EQ(onlineSettings.downloadAddress, "");
        EXPECT_EQ(onlineSettings.supportAddress, settings::kDefaultSupportAddress);
        EXPECT_EQ(onlineSettings.comboLibraryAddress, "");
        EXPECT_TRUE(onlineSettings.presets.empty());
    }

    static std::unique_ptr<testweb::TestAuthority> authority;
    // Already listening when the test body starts, and stopped and joined when the fixture is
    // destroyed. A path not yet set with Serve gets a 404.
    TestWebServer server{*authority};
};

std::unique_ptr<testweb::TestAuthority> OnlineSettingsTest::authority;

TEST_F(OnlineSettingsTest, GoodDocumentGivesEveryValueAndThePresetsInOrder) {
    ASSERT_TRUE(Fetch(kGoodDocument));
    EXPECT_TRUE(onlineSettings.newerVersionAvailable);
    EXPECT_EQ(onlineSettings.version, "104");
    EXPECT_EQ(onlineSettings.downloadAddress, "https://mirror.test/download/");
    EXPECT_EQ(onlineSettings.supportAddress, "https://mirror.test/help/");
    EXPECT_EQ(onlineSettings.comboLibraryAddress, "https://mirror.test/combos.bin");
    ASSERT_EQ(onlineSettings.presets.size(), 3u);
    EXPECT_EQ(onlineSettings.presets[0].name, "Sniper");
    // Served as "Steady~aim": each tilde in a note stands for a line break.
    EXPECT_EQ(onlineSettings.presets[0].note, "Steady\naim");
    EXPECT_EQ(onlineSettings.presets[0].file, "sniper.profile");
    EXPECT_EQ(onlineSettings.presets[1].name, "Rush");
    EXPECT_EQ(onlineSettings.presets[2].name, "Calm");
    EXPECT_EQ(onlineSettings.presets[2].note, "");
    // Read once, the text is not kept.
    EXPECT_TRUE(onlineSettings.document.empty());

    // One entry per connection that sent a complete request head, so a size of one shows that the
    // document was asked for once.
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // Searching backwards from position 0 can only match at the very start, so this checks the
    // beginning of the request line. The trailing space makes sure the path ends there.
    EXPECT_EQ(requests[0].rfind(std::string("GET ") + kPath + " ", 0), 0u) << requests[0];
    // The line breaks on both sides tie the match to one whole header line, so a longer value or a
    // longer header name would not pass.
    EXPECT_NE(requests[0].find("\r\nUser-Agent: Orvix Customizer\r\n"), std::string::npos) << requests[0];

    onlineSettings.FreePresets();
    EXPECT_TRUE(onlineSettings.presets.empty());
}

TEST_F(OnlineSettingsTest, OnlyTheExactDeclarationInAnyLetterCaseStartsADocument) {
    const std::string body = "<settings><version>104</version></settings>";
    // The refused starts each differ in one respect: a byte order mark in front, single quotes, no
    // space before the closing mark, or no declaration at all. Letter case is the one difference
    // allowed.
    const struct {
        std::string start;
        bool accepted;
    } cases[] = {
        {kDeclaration, true},
        {"<?XML VERSION=\"1.0\" ENCODING=\"utf-8\" ?>", true},
        {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" ?>", false},
        {"<?xml version='1.0' encoding='UTF-8' ?>", false},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>", false},
        {"", false},
    };
    for (const auto& c : cases) {
        ResetOnlineSettings();
        // One flag serves both checks: a refused document is never parsed, so the newer version
        // flag stays as the reset left it, while an accepted one carries version 104 and raises
        // it.
        EXPECT_EQ(Fetch(c.start + body), c.accepted) << c.start;
        EXPECT_EQ(onlineSettings.newerVersionAvailable, c.accepted) << c.start;
    }
}

TEST_F(OnlineSettingsTest, VersionIsReadAsAtoiReadsItAndOnlyAboveTheToolsOwnOffersTheDownload) {
    // 103 offers nothing and 104 does, which puts the limit between them. Reading stops at the
    // first character that is no digit, so "1.4" counts as 1 and "  +104 beta" as 104, while "abc"
    // and the empty text count as 0. The twenty-digit number does not fit an int and must still
    // count as newer.
    const struct {
        const char* version;
        bool newer;
    } cases[] = {
        {"103", false},  {"104", true},  {"1.4", false}, {"  +104 beta", true},
        {"-200", false}, {"abc", false}, {"", false},    {"99999999999999999999", true},
    };
    for (const auto& c : cases) {
        ResetOnlineSettings();
        ASSERT_TRUE(
            Fetch(Declared(std::string("<settings><version>") + c.version + "</version></settings>")));
        EXPECT_EQ(onlineSettings.newerVersionAvailable, c.newer) << '"' << c.version << '"';
        // The text is kept as served, with its leading spaces and trailing words; only the
        // comparison uses the number.
        EXPECT_EQ(onlineSettings.version, c.version);
    }
}

TEST_F(OnlineSettingsTest, NothingClearsANewerVersionOnceSeen) {
    // Raised by hand, because version 103 alone would leave it false. Parse may raise this flag
    // but does not lower it, so the tests that loop over versions have to reset it.
    onlineSettings.newerVersionAvailable = true;
    ASSERT_TRUE(Fetch(Declared("<settings><version>103</version></settings>")));
    EXPECT_TRUE(onlineSettings.newerVersionAvailable);
}

TEST_F(OnlineSettingsTest, NamesInAnyLetterCaseAndSettingsUnderTheTopElement) {
    ASSERT_TRUE(Fetch(Declared("<Settings><VERSION>104</VERSION><Download>https://a.test/</Download>"
                               "<PRESETS><Preset><NAME>One</NAME></Preset></PRESETS></Settings>")));
    EXPECT_TRUE(onlineSettings.newerVersionAvailable);
    EXPECT_EQ(onlineSettings.downloadAddress, "https://a.test/");
    ASSERT_EQ(onlineSettings.presets.size(), 1u);
    EXPECT_EQ(onlineSettings.presets[0].name, "One");

    ResetOnlineSettings();
    // Here settings is the second child of the top element, so the search must pass over a
    // sibling. One level down is the limit: the test of documents lacking settings expects an
    // element two levels down to be ignored.
    ASSERT_TRUE(Fetch(Declared("<site><other/><settings><version>105</version></settings></site>")));
    EXPECT_TRUE(onlineSettings.newerVersionAvailable);
    EXPECT_EQ(onlineSettings.version, "105");
}

TEST_F(OnlineSettingsTest, EachElementReplacesItsValueAndOnlyTheFirstOfANameCounts) {
    ASSERT_TRUE(Fetch(Declared("<settings><version>104</version><download>https://first.test/</download>"
                               "<download>https://second.test/</download></settings>")));
    // The second download element is ignored, not used to overwrite the first.
    EXPECT_EQ(onlineSettings.downloadAddress, "https://first.test/");
    // No support element: the support address is emptied, not kept.
    EXPECT_EQ(onlineSettings.supportAddress, "");
    EXPECT_EQ(onlineSettings.comboLibraryAddress, "");
    EXPECT_TRUE(onlineSettings.presets.empty());
}

TEST_F(OnlineSettingsTest, EntitiesOfADocumentTypeAreNeverExpandedNorLoaded) {
    // Expanding v would give 104 and raise the flag, and loading x would put a local file's text
    // into the download address. Both references must come out as the literal text of the
    // document, and "&v;" read as a number is 0.
    ASSERT_TRUE(
        Fetch(Declared("<!DOCTYPE settings [<!ENTITY v \"104\"><!ENTITY x SYSTEM \"file:///etc/hostname\">]>"
                       "<settings><version>&v;</version><download>&x;</download></settings>")));
    EXPECT_EQ(onlineSettings.version, "&v;");
    EXPECT_FALSE(onlineSettings.newerVersionAvailable);
    EXPECT_EQ(onlineSettings.downloadAddress, "&x;");
}

TEST_F(OnlineSettingsTest, PresetTextsAreCutToTheirCapacities) {
    const std::string name(100, 'n');
    const std::string note(2000, '~');
    const std::string file(300, 'f');
    ASSERT_TRUE(Fetch(Declared("<settings><presets><preset><name>" + name + "</name><note>" + note +
                               "</note><file>" + file + "</file></preset></presets></settings>")));
    ASSERT_EQ(onlineSettings.presets.size(), 1u);
    EXPECT_EQ(onlineSettings.presets[0].name, std::string(kPresetNameCapacity, 'n'));
    // The note is made of tildes only, so this checks the cut and the replacement together: each
    // tilde gives exactly one line break, and the length does not change.
    EXPECT_EQ(onlineSettings.presets[0].note, std::string(kPresetNoteCapacity, '\n'));
    EXPECT_EQ(onlineSettings.presets[0].file, std::string(kPresetFileCapacity, 'f'));
}

TEST_F(OnlineSettingsTest, DocumentsThatDoNotParseOrLackSettingsLeaveTheDefaults) {
    // The first body never closes settings, the second has no settings element, and the third has
    // it two levels below the top.
    for (const std::string body :
         {"<settings><version>104</version>", "<config><version>104</version></config>",
          "<a><b><settings><version>104</version></settings></b></a>"}) {
        ResetOnlineSettings();
        // True although nothing usable was served: the declaration is right, so the download
        // succeeds. Parse reports no result, and its failure shows only in the values left at
        // their defaults.
        EXPECT_TRUE(Fetch(Declared(body)));
        ExpectDefaults();
    }
}

TEST_F(OnlineSettingsTest, ErrorPagesLeaveTheDefaults) {
    // This page arrives with status 200, so it is the missing declaration that makes the download
    // fail.
    EXPECT_FALSE(Fetch("<!DOCTYPE html><html><body>Service unavailable</body></html>"));
    // An error status is a failure even when its body looks like a settings document.
    EXPECT_FALSE(Fetch(kGoodDocument, 404));
    EXPECT_FALSE(Fetch(kGoodDocument, 500));
    ExpectDefaults();
    EXPECT_TRUE(onlineSettings.document.empty());
}

TEST_F(OnlineSettingsTest, AnOverlongBodyIsCutAtTheBufferSize) {
    // The filler is 2 << 20 = 2,097,152 characters, so the cut falls inside the note and the
    // closing tags are lost.
    const std::string body =
        Declared("<settings><version>104</version><note>" + std::string(2 << 20, 'x') + "</note></settings>");
    server.Serve(kPath, testweb::Page(200, body));
    online::CurlHttpClient client = Client();
    // Download is called directly instead of through Fetch, because Parse empties the document
    // text that the next check compares.
    ASSERT_TRUE(onlineSettings.Download(client, server.Address(kPath)));
    EXPECT_EQ(onlineSettings.document, body.substr(0, kSettingsDocumentCapacity));
    onlineSettings.Parse();
    // Cut in the middle of an element, the document does not parse.
    ExpectDefaults();
}

TEST_F(OnlineSettingsTest, SlowServersGiveFalseWithinTheTransferBound) {
    // The two paces fail differently: one server sends nothing, the other keeps making progress. A
    // bound on silence alone might not end the second, so the bound has to cover the whole
    // transfer.
    for (const Pace pace : {Pace::Never, Pace::OneBytePerSecond}) {
        server.Serve(kPath, testweb::Paced(kGoodDocument, pace));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(FetchFrom(server.Address(kPath)));
        const auto elapsed = std::chrono::steady_clock::now() - start;
        std::cout << "slow server (" << (pace == Pace::Never ? "never answers" : "one byte a second")
                  << "): false after "
                  << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() << " ms, bound "
                  << kTestTransferTimeout.count() << " ms\n";
        // Not a speed figure: the request must end at its bound rather than wait for the server.
        EXPECT_LT(elapsed, 4 * kTestTransferTimeout);
    }
    ExpectDefaults();
}

TEST_F(OnlineSettingsTest, RedirectsAreFollowedOnlyToHttps) {
    TestWebServer plain;
    plain.Serve(kPath, testweb::Page(200, kGoodDocument));
    // The first hop is https and succeeds, so only the target's scheme can stop the request. The
    // plain server holds a good document, which would make the fetch succeed if it were followed.
    server.Serve(kPath, testweb::Redirect(302, plain.Address(kPath)));
    EXPECT_FALSE(FetchFrom(server.Address(kPath)));
    EXPECT_TRUE(plain.Requests().empty());
    ExpectDefaults();

    // The target may be set after the redirect to it, since a path is looked up only when a
    // request arrives.
    server.Serve("/moved.xml", testweb::Redirect(301, server.Address(kPath)));
    server.Serve(kPath, testweb::Page(200, kGoodDocument));
    EXPECT_TRUE(FetchFrom(server.Address("/moved.xml")));
    EXPECT_TRUE(onlineSettings.newerVersionAvailable);
}

TEST_F(OnlineSettingsTest, PlainHttpIsNeverRequested) {
    TestWebServer plain;
    plain.Serve(kPath, testweb::Page(200, kGoodDocument));
    EXPECT_FALSE(FetchFrom(plain.Address(kPath)));
    // The server stores each request head before it answers, so an empty list shows that no
    // complete request reached it, not merely that its answer was dropped.
    EXPECT_TRUE(plain.Requests().empty());
    ExpectDefaults();
}

TEST_F(OnlineSettingsTest, CertificatesForAnotherHostOrFromAnUntrustedAuthorityAreRefused) {
    TestWebServer otherHost(*authority, "other.example");
    otherHost.Serve(kPath, testweb::Page(200, kGoodDocument));
    EXPECT_FALSE(FetchFrom(otherHost.Address(kPath)));
    // The certificate is judged during the handshake, before any request is sent, so not even the
    // path may reach the server.
    EXPECT_TRUE(otherHost.Requests().empty());

    testweb::TestAuthority stranger;
    TestWebServer untrusted(stranger);
    untrusted.Serve(kPath, testweb::Page(200, kGoodDocument));
    EXPECT_FALSE(FetchFrom(untrusted.Address(kPath)));
    EXPECT_TRUE(untrusted.Requests().empty());
    ExpectDefaults();
}

TEST_F(OnlineSettingsTest, NothingListeningGivesFalseAtOnce) {
    testweb::ClosedPort closed;
    online::CurlHttpClient client = Client(settings::kSettingsConnectTimeout);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(onlineSettings.Download(client, closed.Address(kPath)));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    std::cout << "nothing listening: false after "
              << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() << " ms\n";
    // Refused at once, not after waiting out the connect bound.
    EXPECT_LT(elapsed, settings::kSettingsConnectTimeout);
    ExpectDefaults();
}

TEST(SettingsDocumentAddress, TheVariableReplacesTheBuiltInAddressWhenSet) {
    unsetenv(settings::kSettingsAddressVariable);
    EXPECT_EQ(SettingsDocumentAddress(), settings::kSettingsDocumentAddress);
    // A variable that is set but empty counts as not set.
    setenv(settings::kSettingsAddressVariable, "", 1);
    EXPECT_EQ(SettingsDocumentAddress(), settings::kSettingsDocumentAddress);
    // The last argument lets setenv overwrite; with 0 the empty value from the step before would
    // stay.
    setenv(settings::kSettingsAddressVariable, "https://mirror.test/settings.xml", 1);
    EXPECT_EQ(SettingsDocumentAddress(), "https://mirror.test/settings.xml");
    // The environment belongs to the whole process, so the variable must not outlive this test.
    unsetenv(settings::kSettingsAddressVariable);
}

} // namespace
