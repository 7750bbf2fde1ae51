// THttpCli against the scripted loopback server: the exact request bytes, the
// response rules, redirects, failures and abort in every phase. The client runs
// on this thread's event loop; the server on its own thread.
#include "crawl/http_client.h"

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpServer>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/http_test_server.h"

namespace ferrowyn {
namespace {

using ferrowyn::testing::HttpTestServer;
using ferrowyn::testing::ScriptedResponse;

constexpr const char* kAgent = "Mozilla/4.0 (compatible; MSIE 4.0; Windows 95)";

// Everything a client reported during one request.
struct Recorder {
  explicit Recorder(THttpCli& client) {
    client.RcvdStream = &stream;
    client.OnDocData = [this](THttpCli*, const char* data, size_t len) {
      chunks.emplace_back(data, len);
    };
    client.OnLocationChange = [this](THttpCli* sender) { redirects.push_back(sender->Redirect()); };
    client.OnRequestDone = [this](THttpCli*, std::exception_ptr error) {
      ++done;
      failed = error != nullptr;
      if (error) {
        try {
          std::rethrow_exception(error);
        } catch (const EHttpException& e) {
          error_status = e.StatusCode();
          error_reason = e.ReasonPhrase();
        }
      }
    };
  }
  void Reset() {
    stream.clear();
    chunks.clear();
    redirects.clear();
    done = 0;
    failed = false;
    error_status = 0;
    error_reason.clear();
  }
  bool WaitDone() {
    return HttpTestServer::WaitFor([this] { return done > 0; });
  }
  std::string stream;
  std::vector<std::string> chunks;
  std::vector<std::string> redirects;
  int done = 0;
  bool failed = false;
  int error_status = 0;
  std::string error_reason;
};

class HttpClientTest : public ::testing::Test {
 protected:
  // Runs one request to its end on this thread's event loop.
  void Run() {
    client_.Get();
    ASSERT_TRUE(recorder_.WaitDone()) << "request did not end";
    EXPECT_EQ(recorder_.done, 1);
    EXPECT_FALSE(client_.Busy());
  }
  std::string OnlyRequest() {
    const auto requests = server_.Requests();
    EXPECT_EQ(requests.size(), 1u);
    return requests.empty() ? std::string() : requests.front();
  }

  HttpTestServer server_;
  THttpCli client_;
  Recorder recorder_{client_};
};

TEST_F(HttpClientTest, DirectRequestCarriesGetUserAgentAndHostOnly) {
  server_.Enqueue(ScriptedResponse::Page("x"));
  client_.URL = server_.Url("/");
  client_.Agent = kAgent;
  Run();
  EXPECT_EQ(OnlyRequest(),
            "GET / HTTP/1.0\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 4.0; Windows 95)\r\n"
            "Host: 127.0.0.1\r\n\r\n");
}

TEST_F(HttpClientTest, EmptyPathBecomesRootAndEmptyAgentSendsNoAgentLine) {
  server_.Enqueue(ScriptedResponse::Page("x"));
  client_.URL = server_.Url("");
  client_.ProxyUsername = "ignored";  // no proxy, so no proxy login either
  Run();
  EXPECT_EQ(OnlyRequest(), "GET / HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
}

TEST_F(HttpClientTest, ThroughAProxyTheTargetIsTheAbsoluteUrl) {
  server_.Enqueue(ScriptedResponse::Page("x"));
  client_.Proxy = server_.HostPort();
  client_.URL = "http://host/";
  client_.Agent = kAgent;
  Run();
  EXPECT_EQ(OnlyRequest(),
            "GET http://host/ HTTP/1.0\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 4.0; "
            "Windows 95)\r\nHost: host\r\n\r\n");
  EXPECT_FALSE(recorder_.failed);
}

TEST_F(HttpClientTest, ProxyWithoutPortUsesProxyPortAndKeepsTheUrlsPort) {
  server_.Enqueue(ScriptedResponse::Page("x"));
  server_.Enqueue(ScriptedResponse::Page("x"));
  client_.Proxy = "127.0.0.1";
  client_.ProxyPort = std::to_string(server_.Port());
  client_.URL = "http://www.host.example:8080/dir/a.htm?q=1";
  Run();
  client_.Proxy = "http://" + server_.HostPort();
  client_.ProxyPort = "1";  // the port in Proxy wins
  client_.URL = "host.example/b.htm";
  recorder_.Reset();
  Run();
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0],
            "GET http://www.host.example:8080/dir/a.htm?q=1 HTTP/1.0\r\n"
            "Host: www.host.example\r\n\r\n");
  EXPECT_EQ(requests[1], "GET http://host.example/b.htm HTTP/1.0\r\nHost: host.example\r\n\r\n");
}

TEST_F(HttpClientTest, LoginsForSiteUrlAndProxy) {
  for (int i = 0; i < 3; ++i) server_.Enqueue(ScriptedResponse::Page("x"));
  client_.Username = "Aladdin";
  client_.Password = "open sesame";
  client_.URL = server_.Url("/a");
  Run();
  // User information in the URL wins over the site login.
  client_.URL = "http://url:pw@" + server_.HostPort() + "/b";
  recorder_.Reset();
  Run();
  client_.Username.clear();
  client_.Password.clear();
  client_.URL = "http://user:pass@site/c";
  client_.Proxy = server_.HostPort();
  client_.ProxyUsername = "pu";
  client_.ProxyPassword = "pp";
  client_.Agent = "A";
  recorder_.Reset();
  Run();
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0],
            "GET /a HTTP/1.0\r\nHost: 127.0.0.1\r\n"
            "Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n\r\n");
  EXPECT_EQ(requests[1],
            "GET /b HTTP/1.0\r\nHost: 127.0.0.1\r\nAuthorization: Basic dXJsOnB3\r\n\r\n");
  EXPECT_EQ(requests[2],
            "GET http://site/c HTTP/1.0\r\nUser-Agent: A\r\nHost: site\r\n"
            "Authorization: Basic dXNlcjpwYXNz\r\nProxy-Authorization: Basic cHU6cHA=\r\n\r\n");
}

TEST_F(HttpClientTest, BodyArrivesWithoutNulBytesWhileRcvdCountCountsThem) {
  server_.Enqueue(ScriptedResponse::Page(std::string("a\0b\0\0c\r\nlast line", 17)));
  client_.URL = server_.Url("/");
  Run();
  EXPECT_FALSE(recorder_.failed);
  EXPECT_EQ(client_.StatusCode(), 200);
  EXPECT_EQ(client_.ReasonPhrase(), "OK");
  EXPECT_EQ(client_.RcvdCount(), 17u);
  EXPECT_EQ(recorder_.stream, "abc\r\nlast line");
  std::string delivered;
  for (const auto& chunk : recorder_.chunks) delivered += chunk;
  EXPECT_EQ(delivered, recorder_.stream);
  std::vector<std::string> lines;
  LoadMemoFromMemoryStream(lines, recorder_.stream);
  EXPECT_EQ(lines, (std::vector<std::string>{"abc", "last line"}));
}

TEST_F(HttpClientTest, BodyComesInChunksOfAtMost8191AndEndsOnlyAtClose) {
  std::string body;
  for (int i = 0; i < 30000; ++i) body += static_cast<char>('a' + i % 26);
  // The Content-Length understates the body: only the close ends it.
  server_.Enqueue(ScriptedResponse::Status(200, "OK", {{"Content-Length", "10"}})
                      .Send(body.substr(0, 20000))
                      .Delay(30)
                      .Send(body.substr(20000)));
  client_.URL = server_.Url("/");
  Run();
  EXPECT_EQ(recorder_.stream, body);
  EXPECT_EQ(client_.RcvdCount(), body.size());
  EXPECT_GE(recorder_.chunks.size(), 4u);
  for (const auto& chunk : recorder_.chunks) EXPECT_LE(chunk.size(), THttpCli::kMaxChunkBytes);
}

TEST_F(HttpClientTest, TrickledBodyIsDeliveredAsItArrives) {
  server_.Enqueue(ScriptedResponse::Status(200, "OK").Trickle("abcd", 20));
  client_.URL = server_.Url("/");
  Run();
  EXPECT_EQ(recorder_.stream, "abcd");
  EXPECT_GE(recorder_.chunks.size(), 2u);
}

TEST_F(HttpClientTest, ErrorStatusEndsTheRequestWithoutBodyAndWithoutWaitingForClose) {
  // The server would never close; the client closes once it has the status.
  server_.Enqueue(ScriptedResponse::Raw("HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\n"
                                        "\r\n<html>gone</html>")
                      .Stall());
  client_.URL = server_.Url("/missing.htm");
  Run();
  EXPECT_TRUE(recorder_.failed);
  EXPECT_EQ(recorder_.error_status, 404);
  EXPECT_EQ(recorder_.error_reason, "Not Found");
  EXPECT_EQ(client_.StatusCode(), 404);
  EXPECT_EQ(recorder_.stream, "");
  EXPECT_TRUE(recorder_.chunks.empty());
  EXPECT_EQ(HttpErrorText(client_.StatusCode(), client_.ReasonPhrase()), "\"404: Not Found.\"");
  EXPECT_TRUE(HttpTestServer::WaitFor([this] { return server_.OpenConnections() == 0; }));
}

TEST_F(HttpClientTest, EarlyCloseEndsTheBodyWithWhatArrived) {
  server_.Enqueue(ScriptedResponse::Raw("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npartial"));
  client_.URL = server_.Url("/");
  Run();
  EXPECT_FALSE(recorder_.failed);
  EXPECT_EQ(recorder_.stream, "partial");
}

TEST_F(HttpClientTest, RedirectToAPathStaysOnTheServerAndKeepsTheLogin) {
  server_.Enqueue(
      ScriptedResponse::Status(301, "Moved", {{"LOCATION", "/new/page.htm"}}, "ignored body"));
  server_.Enqueue(ScriptedResponse::Page("new"));
  client_.URL = server_.Url("/old.htm");
  client_.Username = "u";
  client_.Password = "p";
  Run();
  EXPECT_EQ(recorder_.redirects, std::vector<std::string>{"/new/page.htm"});
  EXPECT_EQ(client_.Redirect(), "/new/page.htm");
  EXPECT_EQ(recorder_.stream, "new");
  EXPECT_EQ(client_.RcvdCount(), 3u);
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1],
            "GET /new/page.htm HTTP/1.0\r\nHost: 127.0.0.1\r\nAuthorization: Basic dTpw\r\n\r\n");
}

TEST_F(HttpClientTest, RedirectToAnotherHostDropsTheSiteLoginButNotTheUrlsOwn) {
  server_.Enqueue(ScriptedResponse::Redirect("http://other.example/next"));
  server_.Enqueue(ScriptedResponse::Redirect("http://me:secret@third.example:81"));
  server_.Enqueue(ScriptedResponse::Redirect("http://THIRD.example:81/same-host"));
  server_.Enqueue(ScriptedResponse::Page("done"));
  client_.Proxy = server_.HostPort();
  client_.URL = "http://site.example/start";
  client_.Username = "site";
  client_.Password = "login";
  client_.ProxyUsername = "pu";
  client_.ProxyPassword = "pp";
  Run();
  EXPECT_FALSE(recorder_.failed);
  EXPECT_EQ(recorder_.stream, "done");
  EXPECT_EQ(recorder_.redirects.size(), 3u);
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 4u);
  const std::string proxy_login = "Proxy-Authorization: Basic cHU6cHA=\r\n";
  EXPECT_EQ(requests[0],
            "GET http://site.example/start HTTP/1.0\r\nHost: site.example\r\n"
            "Authorization: Basic c2l0ZTpsb2dpbg==\r\n" +
                proxy_login + "\r\n");
  EXPECT_EQ(requests[1], "GET http://other.example/next HTTP/1.0\r\nHost: other.example\r\n" +
                             proxy_login + "\r\n");
  EXPECT_EQ(requests[2],
            "GET http://third.example:81/ HTTP/1.0\r\nHost: third.example\r\n"
            "Authorization: Basic bWU6c2VjcmV0\r\n" +
                proxy_login + "\r\n");
  EXPECT_EQ(requests[3],
            "GET http://THIRD.example:81/same-host HTTP/1.0\r\nHost: THIRD.example\r\n"
            "Authorization: Basic bWU6c2VjcmV0\r\n" +
                proxy_login + "\r\n");
}

TEST_F(HttpClientTest, DirectRedirectToAnotherServerIsFollowed) {
  HttpTestServer other;
  other.Enqueue(ScriptedResponse::Page("other"));
  server_.Enqueue(ScriptedResponse::Status(200, "OK", {{"Location", other.Url("/x")}}, "skip"));
  client_.URL = server_.Url("/");
  Run();
  EXPECT_EQ(recorder_.stream, "other");
  ASSERT_EQ(other.Requests().size(), 1u);
  EXPECT_EQ(other.Requests()[0], "GET /x HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
}

TEST_F(HttpClientTest, RelativeLocationIsTakenInTheCurrentDirectory) {
  server_.Enqueue(ScriptedResponse::Redirect("b.htm"));
  server_.Enqueue(ScriptedResponse::Page("b"));
  client_.URL = server_.Url("/dir/a.htm");
  Run();
  ASSERT_EQ(server_.Targets().size(), 2u);
  EXPECT_EQ(server_.Targets()[1], "/dir/b.htm");
}

TEST_F(HttpClientTest, LongHeaderLineIsNotSplitIntoTwoHeaders) {
  std::string pad(20000, 'x');
  for (size_t i = 0; i + 16 < pad.size(); i += 97) pad.replace(i, 16, "Location: /evil ");
  server_.Enqueue(ScriptedResponse::Status(200, "OK", {{"X-Pad", pad}}, "body"));
  client_.URL = server_.Url("/");
  Run();
  EXPECT_TRUE(recorder_.redirects.empty());
  EXPECT_EQ(recorder_.stream, "body");
}

TEST_F(HttpClientTest, BodyBeyondTheLimitFailsAsResponseTooLarge) {
  server_.Enqueue(ScriptedResponse::Page(std::string(1000, 'a')));
  server_.Enqueue(ScriptedResponse::Page(std::string(1001, 'a')));
  client_.MaxResponseBytes = 1000;
  client_.URL = server_.Url("/");
  Run();
  EXPECT_FALSE(recorder_.failed);
  EXPECT_EQ(recorder_.stream.size(), 1000u);
  recorder_.Reset();
  Run();
  EXPECT_TRUE(recorder_.failed);
  EXPECT_EQ(recorder_.error_status, 404);
  EXPECT_EQ(recorder_.error_reason, "response too large");
  EXPECT_LE(recorder_.stream.size(), 1000u);
}

TEST_F(HttpClientTest, HostThatCannotBeLookedUp) {
  for (const char* url : {"http://no such host/", "http:///path"}) {
    recorder_.Reset();
    client_.URL = url;
    Run();
    EXPECT_EQ(recorder_.error_status, 404) << url;
    EXPECT_EQ(recorder_.error_reason, "can't resolve hostname to IP address") << url;
  }
  EXPECT_EQ(server_.ConnectionCount(), 0u);
}

TEST_F(HttpClientTest, ServerThatCannotBeReached) {
  uint16_t closed_port = 0;
  {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress(QHostAddress::LocalHost), 0));
    closed_port = probe.serverPort();
  }
  client_.URL = "http://127.0.0.1:" + std::to_string(closed_port) + "/";
  Run();
  EXPECT_EQ(recorder_.error_status, 404);
  EXPECT_EQ(recorder_.error_reason, "Connection refused (Error #0)");

  recorder_.Reset();
  client_.URL = "http://127.0.0.1:99999/";
  Run();
  EXPECT_EQ(recorder_.error_reason, "can't connect: Invalid port number \"99999\" (Error #-1)");
}

TEST_F(HttpClientTest, AnAddressThatCannotBeConnectedToFailsOnlyAfterGetReturns) {
  // The broadcast address is refused by the connect call itself, before any packet.
  client_.URL = "http://255.255.255.255/";
  client_.Get();
  EXPECT_EQ(recorder_.done, 0);
  ASSERT_TRUE(recorder_.WaitDone());
  EXPECT_EQ(recorder_.done, 1);
  EXPECT_EQ(recorder_.error_status, 404);
  EXPECT_FALSE(client_.Busy());
  EXPECT_EQ(server_.ConnectionCount(), 0u);
}

TEST_F(HttpClientTest, GetWhileBusyFailsAndLeavesTheRequestAlone) {
  server_.Enqueue(ScriptedResponse::Page("first").Delay(0));
  client_.URL = server_.Url("/");
  client_.Get();
  try {
    client_.Get();
    FAIL() << "second Get did not fail";
  } catch (const EHttpException& e) {
    EXPECT_STREQ(e.what(), "HTTP component is busy");
  }
  ASSERT_TRUE(recorder_.WaitDone());
  EXPECT_EQ(recorder_.done, 1);
  EXPECT_EQ(recorder_.stream, "first");
}

TEST_F(HttpClientTest, AbortInEveryPhaseEndsWithConnectionAborted) {
  using State = THttpCli::State;
  for (State phase :
       {State::kLookingUp, State::kConnecting, State::kWaitingHeaders, State::kReceivingBody}) {
    SCOPED_TRACE(static_cast<int>(phase));
    recorder_.Reset();
    if (phase == State::kWaitingHeaders) server_.Enqueue(ScriptedResponse().Stall());
    if (phase == State::kReceivingBody) {
      server_.Enqueue(ScriptedResponse::Raw("HTTP/1.0 200 OK\r\n\r\nsome").Stall());
    }
    // An address is connected to at once; only a name is looked up first.
    client_.URL = phase == State::kLookingUp
                      ? "http://localhost:" + std::to_string(server_.Port()) + "/"
                      : server_.Url("/");
    QMetaObject::Connection hook;
    if (phase == State::kConnecting) {
      hook = QObject::connect(&client_, &THttpCli::StateChanged, [this](State state) {
        if (state == State::kConnecting) client_.Abort();
      });
    }
    client_.Get();
    if (phase == State::kWaitingHeaders || phase == State::kReceivingBody) {
      ASSERT_TRUE(HttpTestServer::WaitFor([&] {
        return phase == State::kWaitingHeaders ? client_.state() == phase
                                               : recorder_.stream == "some";
      }));
    }
    if (phase == State::kConnecting) {
      ASSERT_TRUE(recorder_.WaitDone());
    } else {
      EXPECT_EQ(client_.state(), phase);
      client_.Abort();
    }
    QObject::disconnect(hook);
    EXPECT_EQ(recorder_.done, 1);
    EXPECT_FALSE(client_.Busy());
    EXPECT_EQ(recorder_.error_status, 404);
    EXPECT_EQ(recorder_.error_reason, "Connection aborted.");
    EXPECT_EQ(HttpErrorText(client_.StatusCode(), client_.ReasonPhrase()),
              "\"404: Connection aborted..\"");
    EXPECT_TRUE(HttpTestServer::WaitFor([this] { return server_.OpenConnections() == 0; }));
    // Nothing late arrives from the aborted request.
    HttpTestServer::WaitFor([] { return false; }, std::chrono::milliseconds(30));
    EXPECT_EQ(recorder_.done, 1);
  }
  // Aborting an idle client does nothing; the client takes the next request.
  client_.Abort();
  EXPECT_EQ(recorder_.done, 1);
  recorder_.Reset();
  server_.Enqueue(ScriptedResponse::Page("after"));
  Run();
  EXPECT_EQ(recorder_.stream, "after");
}

TEST(HttpClientConcurrencyTest, FourClientsProgressTogetherOnOneEventLoop) {
  HttpTestServer server;
  // Each page is sent and its connection then held open, so that every client receives its
  // page while all four are in progress, however slowly each one starts.
  for (int i = 0; i < 4; ++i) {
    server.Serve("/" + std::to_string(i),
                 ScriptedResponse::Status(200, "OK").Send("page" + std::to_string(i)).Stall());
  }
  std::vector<std::unique_ptr<THttpCli>> clients;
  std::vector<std::unique_ptr<Recorder>> recorders;
  for (int i = 0; i < 4; ++i) {
    clients.push_back(std::make_unique<THttpCli>());
    recorders.push_back(std::make_unique<Recorder>(*clients.back()));
    clients.back()->Tag = i + 1;
    clients.back()->URL = server.Url("/" + std::to_string(i));
    clients.back()->Get();
  }
  ASSERT_TRUE(HttpTestServer::WaitFor([&] {
    for (int i = 0; i < 4; ++i) {
      if (recorders[i]->stream != "page" + std::to_string(i)) return false;
    }
    return true;
  }));
  EXPECT_EQ(server.ConnectionCount(), 4u);
  EXPECT_EQ(server.OpenConnections(), 4u);  // all four in progress at once
  for (int i = 0; i < 4; ++i) EXPECT_EQ(recorders[i]->done, 0);
  for (const auto& client : clients) client->Abort();
  EXPECT_TRUE(HttpTestServer::WaitFor([&] { return server.OpenConnections() == 0; }));
}

TEST(HttpClientBlockingTest, GetAndWaitThrowsTheFailure) {
  HttpTestServer server;
  server.Enqueue(ScriptedResponse::Page("fine"));
  server.Enqueue(ScriptedResponse::Status(403, "Forbidden"));
  THttpCli client;
  std::string stream;
  client.RcvdStream = &stream;
  client.URL = server.Url("/");
  client.GetAndWait();
  EXPECT_EQ(stream, "fine");
  try {
    client.GetAndWait();
    FAIL() << "403 did not fail";
  } catch (const EHttpException& e) {
    EXPECT_EQ(e.StatusCode(), 403);
    EXPECT_EQ(e.ReasonPhrase(), "Forbidden");
  }
}

TEST(LoadMemoFromMemoryStreamTest, SplitsAtCarriageReturns) {
  struct Case {
    std::string data;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"one", {"one"}},
      {"a\r\nb", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\n", {"a"}},
      {"a\r\n\r\n", {"a", ""}},
      {"\r\r\n\n", {"", "", "\n"}},
      {"a\nb\r\nc", {"a\nb", "c"}},
      {std::string("ab\0cd\r\nef", 9), {"ab", "ef"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines{"kept"};
    LoadMemoFromMemoryStream(lines, c.data);
    std::vector<std::string> expected{"kept"};
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(lines, expected) << c.data;
  }
}

TEST_F(HttpClientTest, TheLoginGoesOnlyToTheServerItWasGivenFor) {
  // Another port of the same host is another server; the login comes back with the
  // first server, named in other letter case and with its default port written out.
  server_.Enqueue(ScriptedResponse::Redirect("http://site.example:8080/other-port"));
  server_.Enqueue(ScriptedResponse::Redirect("HTTP://SITE.example:080/back"));
  server_.Enqueue(ScriptedResponse::Page("done"));
  client_.Proxy = server_.HostPort();
  client_.URL = "http://site.example/start";
  client_.Username = "site";
  client_.Password = "login";
  Run();
  EXPECT_EQ(recorder_.stream, "done");
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 3u);
  const std::string login = "Authorization: Basic c2l0ZTpsb2dpbg==\r\n";
  EXPECT_EQ(requests[0],
            "GET http://site.example/start HTTP/1.0\r\nHost: site.example\r\n" + login + "\r\n");
  EXPECT_EQ(requests[1],
            "GET http://site.example:8080/other-port HTTP/1.0\r\nHost: site.example\r\n\r\n");
  EXPECT_EQ(requests[2],
            "GET HTTP://SITE.example:080/back HTTP/1.0\r\nHost: SITE.example\r\n" + login + "\r\n");
}

TEST_F(HttpClientTest, ARedirectLoopEndsAfterTwentyRedirects) {
  server_.Serve("/loop", ScriptedResponse::Redirect("/loop"));
  client_.URL = server_.Url("/loop");
  Run();
  EXPECT_EQ(recorder_.error_status, 404);
  EXPECT_EQ(recorder_.error_reason, "more than 20 redirects");
  EXPECT_EQ(recorder_.redirects.size(), 20u);
  EXPECT_EQ(server_.Requests().size(), 21u);
}

TEST_F(HttpClientTest, NulBytesCountTowardsTheBodyLimit) {
  server_.Enqueue(ScriptedResponse::Page(std::string(1000, '\0') + "a"));
  client_.MaxResponseBytes = 1000;
  client_.URL = server_.Url("/");
  Run();
  EXPECT_EQ(recorder_.error_status, 404);
  EXPECT_EQ(recorder_.error_reason, "response too large");
}

TEST_F(HttpClientTest, TheTimeoutEndsSilentTricklingAndEndlessResponses) {
  std::string endless_headers;
  for (int i = 0; i < 2000; ++i) endless_headers += "X-More: yes\r\n";
  for (const ScriptedResponse& response :
       {ScriptedResponse::Raw("").Stall(),
        ScriptedResponse::Raw("HTTP/1.0 200 OK\r\n").Trickle(endless_headers, 5),
        ScriptedResponse::Raw("HTTP/1.0 200 OK\r\n\r\n").Trickle(std::string(5000, 'x'), 5)}) {
    server_.Enqueue(response);
    recorder_.Reset();
    client_.Timeout = std::chrono::milliseconds(300);
    client_.URL = server_.Url("/");
    Run();
    EXPECT_EQ(recorder_.error_status, 404);
    EXPECT_EQ(recorder_.error_reason, "no complete response in time");
  }
}

TEST_F(HttpClientTest, AResponseWithoutStatusLineFails) {
  for (const char* response : {"", "<html>no status</html>\r\n\r\nbody", "Location: /x\r\n\r\n"}) {
    server_.Enqueue(ScriptedResponse::Raw(response));
    recorder_.Reset();
    client_.URL = server_.Url("/");
    Run();
    EXPECT_EQ(recorder_.error_status, 404) << response;
    EXPECT_EQ(recorder_.error_reason, "no status line in the response") << response;
    EXPECT_EQ(recorder_.stream, "") << response;
    EXPECT_TRUE(recorder_.redirects.empty()) << response;
  }
}

TEST_F(HttpClientTest, ControlCharactersInARequestAreRefusedBeforeAnythingIsSent) {
  struct Case {
    std::function<void(THttpCli&)> set;
    const char* reason;
  };
  const std::string url = server_.Url("/");
  const std::vector<Case> cases = {
      {[&](THttpCli& c) { c.URL = server_.Url("/a HTTP/1.0\r\nX-Injected: yes"); }, "URL"},
      {[&](THttpCli& c) { c.Agent = "A\r\nX-Injected: yes"; }, "User-Agent"},
      {[&](THttpCli& c) { c.Username = std::string("u\0", 2); }, "login"},
      {[&](THttpCli& c) { c.Password = "p\x7f"; }, "login"},
      {[&](THttpCli& c) { c.URL = "http://u:p\t@" + server_.HostPort() + "/"; }, "URL"},
      {[&](THttpCli& c) {
         c.Proxy = server_.HostPort();
         c.ProxyUsername = "pu\n";
       },
       "proxy settings"},
      {[&](THttpCli& c) {
         c.Proxy = "127.0.0.1";
         c.ProxyPort = "80\x1b";
       },
       "proxy settings"},
  };
  for (const Case& c : cases) {
    THttpCli client;
    Recorder recorder(client);
    client.URL = url;
    c.set(client);
    client.Get();
    ASSERT_TRUE(recorder.WaitDone());
    EXPECT_EQ(recorder.error_status, 404) << c.reason;
    EXPECT_EQ(recorder.error_reason, std::string("control character in the ") + c.reason);
  }
  EXPECT_EQ(server_.ConnectionCount(), 0u);

  // A server cannot inject through its Location either.
  server_.Enqueue(
      ScriptedResponse::Raw("HTTP/1.0 302 Found\r\nLocation: /a\rX-Injected: yes\r\n\r\n"));
  client_.URL = url;
  Run();
  EXPECT_EQ(recorder_.error_reason, "control character in the redirect location");
  EXPECT_TRUE(recorder_.redirects.empty());
  EXPECT_EQ(server_.ConnectionCount(), 1u);
}

}  // namespace
}  // namespace ferrowyn

namespace ferrowyn {
namespace {

TEST_F(HttpClientTest, HttpsThroughAProxyAsksForATunnelThatOnly2xxOpens) {
  server_.Enqueue(ScriptedResponse::Status(403, "Forbidden"));
  server_.Enqueue(ScriptedResponse::Redirect("http://elsewhere/"));
  server_.Enqueue(ScriptedResponse::Page("x"));
  client_.AllowTls = true;
  client_.Proxy = server_.HostPort();
  client_.ProxyUsername = "user";
  client_.ProxyPassword = "pass";
  client_.Username = "site";  // for the server: never in the tunnel request
  client_.URL = "https://Site.example/a.htm";
  Run();
  EXPECT_EQ(recorder_.error_status, 403);
  EXPECT_EQ(recorder_.error_reason, "Forbidden");
  recorder_.Reset();
  client_.URL = "https://site.example:8443/";
  Run();
  EXPECT_EQ(recorder_.error_status, 404);
  EXPECT_EQ(recorder_.error_reason, "proxy refused the tunnel: 302 Found");
  EXPECT_TRUE(recorder_.redirects.empty());
  // Without TLS an https:// URL goes to the proxy as any other, as it always did.
  recorder_.Reset();
  client_.AllowTls = false;
  client_.URL = "https://Site.example/a.htm";
  Run();
  EXPECT_FALSE(recorder_.failed);
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 3u);
  const std::string proxy_login = "Proxy-Authorization: Basic dXNlcjpwYXNz\r\n";
  EXPECT_EQ(requests[0], "CONNECT Site.example:443 HTTP/1.0\r\n" + proxy_login + "\r\n");
  EXPECT_EQ(requests[1], "CONNECT site.example:8443 HTTP/1.0\r\n" + proxy_login + "\r\n");
  EXPECT_EQ(requests[2],
            "GET https://Site.example/a.htm HTTP/1.0\r\nHost: Site.example\r\n"
            "Authorization: Basic c2l0ZTo=\r\n" +
                proxy_login + "\r\n");
}

}  // namespace
}  // namespace ferrowyn
