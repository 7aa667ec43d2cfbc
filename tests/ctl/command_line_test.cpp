// The command line of orvane-ctl: options before or after the command, the
// port as a COM number or a device, and the usage it refuses with a reason.
#include "ctl/command_line.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "ctl/settings.h"
#include "support/orvane_tables.h"

namespace orvane::ctl {

// One refused command line. The name becomes the last part of the test's name, so it must be
// unique in the table and hold only letters, digits and underscores; says is the whole message
// expected, not a part of it.
struct UsageRow {
  const char* name;
  std::vector<std::string> args;
  const char* says;
};

// GoogleTest finds this by argument-dependent lookup, so it stays in the namespace of UsageRow.
// PrintToStringParamName builds the test names from it; without it the names would come from a
// dump of the struct's bytes, which is no valid test name.
void PrintTo(const UsageRow& row, std::ostream* os) { *os << row.name; }

namespace {

TEST(CommandLine, TakesOptionsAnywhereAndThePortInEveryForm) {
  std::string error;
  std::optional<CommandLine> line =
      ParseCommandLine({"upload", "a.dat", "--json", "--port", "COM3", "-v"}, error);
  // An assertion, not an expectation: the lines below dereference the optional, and a refusal
  // would leave it empty.
  ASSERT_TRUE(line) << error;
  EXPECT_EQ(line->command, "upload");
  EXPECT_EQ(line->args, std::vector<std::string>{"a.dat"});
  EXPECT_TRUE(line->json);
  EXPECT_TRUE(line->verbose);
  EXPECT_EQ(line->port.number, 3);

  // The bare -- ends the options, so --odd.dat after it is taken as a file name and not refused as
  // an unknown option.
  line = ParseCommandLine({"--port=/dev/ttyUSB0", "show", "--", "--odd.dat"}, error);
  ASSERT_TRUE(line) << error;
  EXPECT_EQ(line->port.device, "/dev/ttyUSB0");
  EXPECT_EQ(line->args, std::vector<std::string>{"--odd.dat"});

  for (const char* form : {"3", "COM3", "com3", "COM 3"}) {
    const std::optional<PortSpec> port = ParsePortSpec(form);
    ASSERT_TRUE(port) << form;
    EXPECT_EQ(port->number, 3) << form;
  }
  // Number 0 means that no port was given; it can't be mistaken for a chosen one, since COM0 is
  // refused below.
  EXPECT_EQ(ParseCommandLine({"mute"}, error)->port.number, 0) << "the panel's first port";
  EXPECT_TRUE(ParseCommandLine({"--help"}, error)->help);

  line = ParseCommandLine({"--port", "2", "serve", "--listen", "[::1]:9000"}, error);
  ASSERT_TRUE(line) << error;
  EXPECT_EQ(line->command, "serve");
  // The address comes through as typed, brackets and port included.
  EXPECT_EQ(line->listen, "[::1]:9000");
  EXPECT_EQ(ParseCommandLine({"serve"}, error)->listen, "") << "the loopback, port 8470";
}

class UsageTest : public ::testing::TestWithParam<UsageRow> {};

TEST_P(UsageTest, IsRefusedWithTheReason) {
  std::string error;
  // A refusal is an empty optional with the reason left in error.
  EXPECT_FALSE(ParseCommandLine(GetParam().args, error));
  EXPECT_EQ(error, GetParam().says);
}

INSTANTIATE_TEST_SUITE_P(
    Refused, UsageTest,
    ::testing::Values(
        UsageRow{"NoCommand", {"--json"}, "no command given"},
        UsageRow{"UnknownCommand", {"upladd", "a.dat"}, "unknown command upladd"},
        UsageRow{"UnknownOption", {"--quiet", "mute"}, "unknown option --quiet"},
        UsageRow{"PortWithoutValue",
                 {"mute", "--port"},
                 "--port needs a port: a COM number (3, COM3) or a device (/dev/ttyUSB0)"},
        UsageRow{"PortAboveSixteen",
                 {"--port", "17", "mute"},
                 "\"17\" is no port: give a COM number 1 to 16 (3, COM3) or a device "
                 "(/dev/ttyUSB0)"},
        UsageRow{"PortZero",
                 {"--port", "COM0", "mute"},
                 "\"COM0\" is no port: give a COM number 1 to 16 (3, COM3) or a device "
                 "(/dev/ttyUSB0)"},
        UsageRow{"UploadWithoutFile", {"upload"}, "upload takes FILE: orvane-ctl upload FILE"},
        UsageRow{"DiffOfOne", {"diff", "a.dat"}, "diff takes A B: orvane-ctl diff A B"},
        UsageRow{"MuteWithArgument", {"mute", "now"}, "mute takes no arguments: orvane-ctl mute"},
        UsageRow{"SetNothing", {"set"}, "set takes NAME=VALUE...: orvane-ctl set NAME=VALUE..."},
        UsageRow{"PresetZero", {"recall", "0"}, "recall takes a preset number 1 to 5, not \"0\""},
        UsageRow{"PresetWord", {"store", "M2"}, "store takes a preset number 1 to 5, not \"M2\""},
        UsageRow{"ListenWithoutServe",
                 {"watch", "--listen", "127.0.0.1:8470"},
                 "--listen goes with serve: orvane-ctl serve --listen ADDRESS:PORT"},
        UsageRow{"ListenWithoutValue",
                 {"serve", "--listen"},
                 "--listen needs an address: ADDRESS:PORT (127.0.0.1:8470, 192.168.1.20)"},
        UsageRow{"ListenOnNothing", {"serve", "--listen="}, "--listen: no address given"},
        UsageRow{
            "ServeWithArgument", {"serve", "now"}, "serve takes no arguments: orvane-ctl serve"}),
    ::testing::PrintToStringParamName());

// The manual page lists the names `set` takes; they are the panel's.
TEST(ManualPage, ListsTheNamesSetTakes) {
  std::ifstream in(ORVANE_MAN_PAGE);
  const std::string page{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // If the page can't be read, page is empty, both searches give npos and the assertions below
  // stop the test before substr.
  const std::size_t from = page.find("in any case:\n");
  // The search starts at from, so an earlier match of the end mark doesn't count.
  const std::size_t to = page.find(".\n.I VALUE", from);
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  std::vector<std::string> names;
  std::string name;
  // 13 is the length of the opening mark with its newline, and the full stop that ends the list
  // belongs to the closing mark, so neither gets into a name. The added comma closes the last
  // name: "A,\nB" becomes "A,\nB," and gives A and B.
  for (char c : page.substr(from + 13, to - from - 13) + ",") {
    if (c == ',') {
      names.push_back(name);
      name.clear();
    } else if (c != ' ' && c != '\n') {
      name += c;
    }
  }
  // Vectors compare in order, so the page must list the names in the same sequence as
  // SettableNames, with none missing or repeated.
  EXPECT_EQ(names, SettableNames(OrvaneUnit()));
}

}  // namespace
}  // namespace orvane::ctl
