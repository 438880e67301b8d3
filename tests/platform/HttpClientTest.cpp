/*
 * Fetches from a small HTTP server on the same machine and checks how each request ends: its
 * success flag, status, body and error text. Get hands back a request that makes progress while
 * the client is polled, so the tests poll until it is done or for a set time before they look at
 * it. The table covers single fetches, including timeouts, size limits, redirects and refused
 * addresses. The separate tests cover settings, raw bytes, parallel requests and the lifetimes of
 * client and request.
 */
#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/media/Texture.h"
#include "support/HttpPolling.h"
#include "support/LocalHttpServer.h"
#include "support/PictureEncoding.h"

namespace ragdash::platform {
namespace {

using test::LocalHttpServer;
using test::PollFor;
using test::PollUntilDone;
using namespace std::chrono_literals;

// One fetch and the outcome it must have. Where no complete, accepted response arrives, the table
// expects status 0 and an empty body; an HTTP error status such as 404 keeps both its status and
// its page.
struct FetchCase {
  std::string name;
  // An empty {} in the table leaves the client on its default limits.
  HttpSettings settings;
  // Sets up the server and returns the address to fetch.
  std::function<std::string(LocalHttpServer&)> setup;
  bool succeeded;
  int status;
  std::string body;           // expected Text()
  // Matched as a part of the message. Some entries leave out the first letter, such as "onnect",
  // so that either case of it matches.
  std::string errorContains;  // expected part of Error(); empty: no error
  // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
  // raw bytes of the struct.
  friend void PrintTo(const FetchCase& c, std::ostream* os) { *os << c.name; }
};

// Changes the body limit alone and leaves the timeouts at their defaults, so a case that uses it
// can fail on size without a short timeout getting in first.
HttpSettings WithLimit(std::size_t bytes) {
  HttpSettings settings;
  settings.maxBodyBytes = bytes;
  return settings;
}

// Shortens the total timeout so that a case which must time out ends in a fraction of a second.
HttpSettings WithTotalTimeout(long ms) {
  HttpSettings settings;
  settings.totalTimeoutMs = ms;
  return settings;
}

// A chunked reply carries no Content-Length, so the client can't know the size beforehand. The
// limit cases use both forms because the size is noticed at different moments.
LocalHttpServer::Reply Body(std::string body, bool chunked = false) {
  LocalHttpServer::Reply reply;
  reply.body = std::move(body);
  reply.chunked = chunked;
  return reply;
}

// Sends one piece at once, then one every pause.
LocalHttpServer::Reply Trickle(std::size_t pieces, std::chrono::milliseconds pause) {
  // With one byte to a piece, the body's length is the number of pieces, and pieces times pause is
  // roughly how long the reply takes.
  LocalHttpServer::Reply reply;
  reply.body = std::string(pieces, 't');
  reply.chunked = true;
  reply.pieceBytes = 1;
  reply.pieceDelay = pause;
  return reply;
}

// The location goes out as given, so a case can point it at an address the client must not follow.
LocalHttpServer::Reply Redirect(std::string location) {
  LocalHttpServer::Reply reply;
  reply.status = 302;
  reply.location = std::move(location);
  return reply;
}

class HttpFetchTest : public ::testing::TestWithParam<FetchCase> {};

TEST_P(HttpFetchTest, EndsWithTheExpectedOutcome) {
  const FetchCase& c = GetParam();
  // Declared before the client, so it is destroyed after it and the client never outlives the
  // server it talks to.
  LocalHttpServer server;
  HttpClient client(c.settings);
  // The setup runs first, as the argument of Get, so the server has its reply ready before the
  // request is made.
  auto request = client.Get(c.setup(server));

  // Stops the test here if the request never ends, since the checks below only mean something for
  // a finished one.
  ASSERT_TRUE(PollUntilDone(client, *request));
  EXPECT_EQ(request->Succeeded(), c.succeeded);
  EXPECT_EQ(request->StatusCode(), c.status);
  EXPECT_EQ(request->Text(), c.body);
  if (c.errorContains.empty()) {
    EXPECT_EQ(request->Error(), "");
  } else {
    EXPECT_NE(request->Error().find(c.errorContains), std::string::npos) << request->Error();
  }
}

const std::string kDocument = R"({"Id":"com.maker.game"})";
// The limit cases allow exactly 2048 bytes or one byte fewer, which pins the limit as inclusive: a
// body of exactly that size passes.
const std::string kBig(2048, 'x');

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpFetchTest,
    ::testing::Values(
        FetchCase{"TextDocument", {},
                  [](LocalHttpServer& s) { s.ServeText("/data.json", kDocument); return s.Url("/data.json"); },
                  true, 200, kDocument, ""},
        FetchCase{"EmptyNoContent", {},
                  [](LocalHttpServer& s) { s.ServeText("/empty", "", "text/plain", 204); return s.Url("/empty"); },
                  true, 204, "", ""},
        // An error page stays readable: the caller decides what it means.
        FetchCase{"NotFoundKeepsThePage", {},
                  [](LocalHttpServer& s) { return s.Url("/missing.json"); },
                  false, 404, "<html><body><h1>404 Not Found</h1></body></html>", "HTTP status 404"},
        FetchCase{"ServerError", {},
                  [](LocalHttpServer& s) { s.ServeText("/data.json", "oops", "text/plain", 500); return s.Url("/data.json"); },
                  false, 500, "oops", "HTTP status 500"},
        FetchCase{"ConnectionRefused", {},
                  [](LocalHttpServer&) { return LocalHttpServer::RefusingUrl("/data.json"); },
                  false, 0, "", "onnect"},
        FetchCase{"ServerNeverAnswers", WithTotalTimeout(200),
                  [](LocalHttpServer& s) {
                    auto reply = Body(kDocument);
                    // Far longer than the 200 ms total timeout, so the timeout is what ends the
                    // request.
                    reply.delay = 30s;
                    s.Serve("/slow", reply);
                    return s.Url("/slow");
                  },
                  false, 0, "", "timed out"},
        // Data keeps coming, too slowly: the total timeout still ends it.
        FetchCase{"ServerTrickles", WithTotalTimeout(300),
                  [](LocalHttpServer& s) { s.Serve("/trickle", Trickle(100, 50ms)); return s.Url("/trickle"); },
                  false, 0, "", "timed out"},
        FetchCase{"BodyAtTheLimit", WithLimit(kBig.size()),
                  [](LocalHttpServer& s) { s.Serve("/big", Body(kBig)); return s.Url("/big"); },
                  true, 200, kBig, ""},
        FetchCase{"StreamedBodyAtTheLimit", WithLimit(kBig.size()),
                  [](LocalHttpServer& s) { s.Serve("/big", Body(kBig, true)); return s.Url("/big"); },
                  true, 200, kBig, ""},
        FetchCase{"BodyOverTheLimit", WithLimit(kBig.size() - 1),
                  [](LocalHttpServer& s) { s.Serve("/big", Body(kBig)); return s.Url("/big"); },
                  false, 0, "", "over the limit"},
        // Without a Content-Length the limit is enforced while the data arrives.
        FetchCase{"StreamedBodyOverTheLimit", WithLimit(100 * 1024),
                  [](LocalHttpServer& s) {
                    // 300 KiB against a limit of 100 KiB, so the limit is crossed with much of the
                    // body still to come.
                    s.Serve("/big", Body(std::string(300 * 1024, 'y'), true));
                    return s.Url("/big");
                  },
                  false, 0, "", "over the limit"},
        FetchCase{"FollowsAnHttpRedirect", {},
                  [](LocalHttpServer& s) {
                    s.ServeText("/data.json", kDocument);
                    // The target is a full address on the same server, and the result is that of
                    // the final page: status 200, not 302.
                    s.Serve("/old", Redirect(s.Url("/data.json")));
                    return s.Url("/old");
                  },
                  true, 200, kDocument, ""},
        FetchCase{"RefusesARedirectToAFile", {},
                  [](LocalHttpServer& s) { s.Serve("/old", Redirect("file:///etc/hostname")); return s.Url("/old"); },
                  false, 0, "", "rotocol"},
        FetchCase{"RefusesOtherSchemes", {},
                  [](LocalHttpServer&) { return std::string("file:///etc/hostname"); },
                  false, 0, "", "not an http or https address"},
        FetchCase{"RefusesAnEmptyAddress", {},
                  [](LocalHttpServer&) { return std::string(); },
                  false, 0, "", "not an http or https address"}),
    [](const ::testing::TestParamInfo<FetchCase>& info) { return info.param.name; });

// Only some reason is expected here; the words are curl's.
TEST(HttpClientTest, MalformedAddressFailsWithAReason) {
  HttpClient client;
  // The address has an accepted scheme but a space in its host, so it passes the scheme check and
  // fails later.
  auto request = client.Get("http://exa mple/[x");
  ASSERT_TRUE(PollUntilDone(client, *request));
  EXPECT_FALSE(request->Succeeded());
  EXPECT_NE(request->Error(), "");
}

// Zero or negative values are replaced by the defaults when the client is built, so a caller can't
// get unlimited time or size by passing them.
TEST(HttpClientTest, NoSettingTurnsALimitOff) {
  HttpSettings settings;
  settings.connectTimeoutMs = 0;
  settings.totalTimeoutMs = -1;
  settings.maxBodyBytes = 0;
  const HttpClient client(settings);
  const HttpSettings defaults;
  EXPECT_EQ(client.Settings().connectTimeoutMs, defaults.connectTimeoutMs);
  EXPECT_EQ(client.Settings().totalTimeoutMs, defaults.totalTimeoutMs);
  EXPECT_EQ(client.Settings().maxBodyBytes, defaults.maxBodyBytes);
}

TEST(HttpClientTest, BytesArriveUnchanged) {
  LocalHttpServer server;
  // Zero bytes would cut the data short if it were handled as a C string, and the CR LF pair would
  // change under any newline translation.
  const std::vector<std::uint8_t> bytes = {0x00, 0xFF, 0x89, 'P', 0x00, '\r', '\n', 0x1A, 0x7F};
  server.ServeBytes("/blob", bytes);
  HttpClient client;
  auto request = client.Get(server.Url("/blob"));

  ASSERT_TRUE(PollUntilDone(client, *request));
  ASSERT_TRUE(request->Succeeded()) << request->Error();
  EXPECT_EQ(std::vector<std::uint8_t>(request->Bytes().begin(), request->Bytes().end()), bytes);
}

TEST(HttpClientTest, AFastRequestFinishesWhileASlowOneWaits) {
  LocalHttpServer server;
  LocalHttpServer::Reply slow;
  slow.body = "late";
  slow.delay = 30s;
  server.Serve("/slow", slow);
  server.ServeText("/fast", "early");
  HttpClient client;
  // Started first, so a client that served requests one after another would hold up the fast one
  // for 30 s.
  auto slowRequest = client.Get(server.Url("/slow"));
  auto fastRequest = client.Get(server.Url("/fast"));

  ASSERT_TRUE(PollUntilDone(client, *fastRequest));
  EXPECT_EQ(fastRequest->Text(), "early");
  EXPECT_FALSE(slowRequest->IsDone());
}

TEST(HttpClientTest, ARequestDroppedInFlightIsCancelledAndTheClientGoesOn) {
  LocalHttpServer server;
  LocalHttpServer::Reply slow;
  slow.body = "late";
  slow.delay = 30s;
  server.Serve("/slow", slow);
  // 1000 pieces at 20 ms take about 20 s, so the stream is still running when it is dropped.
  server.Serve("/stream", Trickle(1000, 20ms));
  server.ServeText("/fast", "early");
  HttpClient client;

  auto slowRequest = client.Get(server.Url("/slow"));
  auto streaming = client.Get(server.Url("/stream"));
  // Gives both requests time to get under way: one is waiting for its reply and the other is
  // receiving when they are dropped.
  PollFor(client, 60ms);
  ASSERT_FALSE(streaming->IsDone());
  // The test holds the requests through these pointers; giving them up is how a caller cancels.
  slowRequest.reset();
  streaming.reset();
  // One poll after the drop is enough for the client to let go of both transfers.
  client.Poll();
  EXPECT_EQ(client.ActiveCount(), 0u);

  // A new fetch on the same client shows that the cancelled transfers left it usable.
  auto next = client.Get(server.Url("/fast"));
  ASSERT_TRUE(PollUntilDone(client, *next));
  EXPECT_EQ(next->Text(), "early");
}

TEST(HttpClientTest, ARequestOutlivingItsClientEndsFailed) {
  LocalHttpServer server;
  LocalHttpServer::Reply slow;
  slow.delay = 30s;
  server.Serve("/slow", slow);
  // Held outside the inner block so that the request is still there to look at once the client is
  // gone.
  std::shared_ptr<HttpRequest> request;
  {
    HttpClient client;
    request = client.Get(server.Url("/slow"));
    PollFor(client, 10ms);
  }
  // The destroyed client must leave the request finished; otherwise a caller waiting on IsDone
  // would wait forever, as nothing polls it any more.
  EXPECT_TRUE(request->IsDone());
  EXPECT_FALSE(request->Succeeded());
  EXPECT_NE(request->Error().find("cancelled"), std::string::npos) << request->Error();
}

TEST(HttpClientTest, AFetchedPictureLoadsIntoATexture) {
  LocalHttpServer server;
  server.ServeBytes("/icon.png", test::PictureEncoding::Png(3, 2, test::PictureEncoding::Solid(3, 2, 10, 20, 30)),
                    "image/png");
  HttpClient client;
  auto request = client.Get(server.Url("/icon.png"));
  ASSERT_TRUE(PollUntilDone(client, *request));

  // Starts at 1 by 1, so the size checked below can only come from the picture.
  Texture texture(1, 1);
  std::string error;
  ASSERT_TRUE(texture.LoadImage(request->Bytes(), &error)) << error;
  EXPECT_EQ(texture.Width(), 3);
  EXPECT_EQ(texture.Height(), 2);
  // The last column of the last row of a 3 by 2 picture. The source gives no alpha, and the pixel
  // reads as fully opaque.
  EXPECT_EQ(texture.PixelAt(2, 1), (Rgba8{10, 20, 30, 255}));
}

}  // namespace
}  // namespace ragdash::platform
