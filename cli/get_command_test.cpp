// "ferrowyn-cli get" run as a process against the scripted loopback server.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <string>

#include "tests/support/http_test_server.h"

namespace ferrowyn {
namespace {

using test::HttpTestServer;
using test::ScriptedResponse;

struct Result {
  int exit_code = -1;
  std::string out, err;
};

Result RunCli(const QStringList& args) {
  QProcess process;
  process.start(FERROWYN_CLI_PATH, QStringList{"get"} + args);
  Result result;
  if (!process.waitForFinished(10000)) {
    process.kill();
    process.waitForFinished();
    return result;
  }
  result.exit_code = process.exitCode();
  result.out = process.readAllStandardOutput().toStdString();
  result.err = process.readAllStandardError().toStdString();
  return result;
}

TEST(GetCommandTest, PrintsStatusAndBodyAndSendsTheOptions) {
  HttpTestServer server;
  server.Enqueue(ScriptedResponse::Page(std::string("line one\r\nl\0ast", 15)));
  const Result result =
      RunCli({"http://site.example/page.htm", "--proxy", QString::fromStdString(server.HostPort()),
              "--proxy-user", "pu:pp", "--user", "al:open:sesame", "--agent", "Test Agent"});
  EXPECT_EQ(result.exit_code, 0);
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
  Result result = RunCli({QString::fromStdString(server.Url("/missing"))});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err, "Status: 404 Not Found\n\"404: Not Found.\"\n");
  EXPECT_EQ(result.out, "");

  result = RunCli({"http://no such host/"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.err,
            "Status: 404 can't resolve hostname to IP address\n"
            "\"404: can't resolve hostname to IP address.\"\n");
}

TEST(GetCommandTest, WrongArgumentsShowTheUsage) {
  for (const QStringList& args :
       {QStringList{}, QStringList{"http://a/", "--bogus"}, QStringList{"http://a/", "--proxy"}}) {
    const Result result = RunCli(args);
    EXPECT_EQ(result.exit_code, 2) << args.join(' ').toStdString();
    EXPECT_NE(result.err.find("usage:"), std::string::npos);
  }
}

}  // namespace
}  // namespace ferrowyn
