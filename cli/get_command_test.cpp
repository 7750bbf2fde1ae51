// "ferrowyn-cli get" run as a process against the scripted loopback server.
#include <gtest/gtest.h>

#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <string>

#include "tests/support/http_test_server.h"
#include "tests/support/process_runner.h"

namespace ferrowyn {
namespace {

using ferrowyn::testing::HttpTestServer;
using ferrowyn::testing::ScriptedResponse;

using ferrowyn::testing::ProcessResult;

ProcessResult RunCli(const QStringList& args) {
  return ferrowyn::testing::RunProcess(FERROWYN_CLI_PATH, QStringList{"get"} + args);
}

TEST(GetCommandTest, PrintsStatusAndBodyAndSendsTheOptions) {
  HttpTestServer server;
  server.Enqueue(ScriptedResponse::Page(std::string("line one\r\nl\0ast", 15)));
  const ProcessResult result =
      RunCli({"http://site.example/page.htm", "--proxy", QString::fromStdString(server.HostPort()),
              "--proxy-user", "pu:pp", "--user", "al:open:sesame", "--agent", "Test Agent",
              "--https", "--insecure"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "Status: 200 OK\n");
  EXPECT_EQ(result.out, "line one\r\nlast");
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0],
            "GET http://site.example/page.htm HTTP/1.0\r\nUser-Agent: Test Agent\r\n"
            "Host: site.example\r\nAuthorization: Basic YWw6b3BlbjpzZXNhbWU=\r\n"
            "Proxy-Authorization: Basic cHU6cHA=\r\n\r\n");
}

TEST(GetCommandTest, FailureGivesTheQuotedErrorTextAndExitStatusOne) {
  HttpTestServer server;
  server.Enqueue(ScriptedResponse::Status(404, "Not Found", {}, "<html>no</html>"));
  ProcessResult result = RunCli({QString::fromStdString(server.Url("/missing"))});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "Status: 404 Not Found\n\"404: Not Found.\"\n");
  EXPECT_EQ(result.out, "");

  result = RunCli({"http://no such host/"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "Status: 404 can't resolve hostname to IP address\n"
            "\"404: can't resolve hostname to IP address.\"\n");
}

TEST(GetCommandTest, WrongArgumentsShowTheUsage) {
  for (const QStringList& args :
       {QStringList{}, QStringList{"http://a/", "--bogus"}, QStringList{"http://a/", "--proxy"}}) {
    const ProcessResult result = RunCli(args);
    EXPECT_EQ(result.status, 2) << args.join(' ').toStdString();
    EXPECT_NE(result.err.find("usage:"), std::string::npos);
  }
}

// A server that accepts and then says nothing: `get` gives up after --timeout seconds, or
// after the "HTTP Timeout" setting.
TEST(GetCommandTest, TheTimeoutOptionOrSettingBoundsTheWait) {
  HttpTestServer server;
  server.SetFallback(ScriptedResponse::Raw("").Stall());
  const std::string timed_out =
      "Status: 404 no complete response in time\n\"404: no complete response in time.\"\n";
  ProcessResult result = RunCli({QString::fromStdString(server.Url("/")), "--timeout", "1"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, timed_out);

  QTemporaryDir config;
  QProcessEnvironment env;
  env.insert("XDG_CONFIG_HOME", config.path());
  env.insert("HOME", config.path());
  result = ferrowyn::testing::RunProcess(FERROWYN_CLI_PATH, {"settings", "set", "HTTP Timeout=1"},
                                         {}, env);
  ASSERT_EQ(result.status, 0) << result.err;
  result = ferrowyn::testing::RunProcess(FERROWYN_CLI_PATH,
                                         {"get", QString::fromStdString(server.Url("/"))}, {}, env);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, timed_out);
  EXPECT_EQ(server.ConnectionCount(), 2u);
}

TEST(GetCommandTest, AnEmptyResponseFails) {
  HttpTestServer server;
  server.Enqueue(ScriptedResponse::Raw(""));
  const ProcessResult result = RunCli({QString::fromStdString(server.Url("/"))});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "Status: 404 no status line in the response\n"
            "\"404: no status line in the response.\"\n");
  EXPECT_EQ(result.out, "");
}

TEST(GetCommandTest, ControlCharactersAreRefusedBeforeAnythingIsSent) {
  HttpTestServer server;
  const QString url = QString::fromStdString(server.Url("/"));
  ProcessResult result = RunCli({url, "--agent", "A\r\nX-Injected: yes"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            "ferrowyn-cli get: the --agent value holds a control character; nothing was sent\n");
  result = RunCli({url + "\n", "--user", "a:b"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "ferrowyn-cli get: the URL holds a control character; nothing was sent\n");
  EXPECT_EQ(server.ConnectionCount(), 0u);
}

}  // namespace
}  // namespace ferrowyn
