// Languages as columns: a table with a third, made-up column (a
// pseudo-language whose texts are the English ones in brackets) is switched
// by the same code as the program's two, with no other change. Each click
// steps to the next column and back to the first, the language read off the
// Open File item follows, the captions the same in every language stay, and
// the status line keeps telling offline from online.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/captions.h"
#include "model/text_columns.h"
#include "panel/language.h"

namespace orvane {
namespace {

constexpr std::size_t kThree = 3;
constexpr Language kPseudo{2};

#define C3(expr) ([](MainWindow& w) -> Control& { return w.expr; })
const CaptionRowIn<kThree> kRows[] = {
    {C3(MenuOpenFile), {"打开文件", "OpenFile", "[OpenFile]"}},
    {C3(MenuConnect), {"连接设备", "Connect", "[Connect]"}},
    {C3(Label3000), {"回声时间", "EchoDel", "[EchoDel]"}},
    {C3(Label12), {"100Hz"}},  // the same in every language
};
#undef C3
constexpr TextColumns<kThree> kOnline{"当前状态：联机", "Status：Connect", "[Status：Connect]"};
constexpr TextColumns<kThree> kOffline{"当前状态：脱机", "Status：offline", "[Status：offline]"};

struct Shown {
  Language language;
  std::string open, connect, echo, band, status;
  bool operator==(const Shown&) const = default;
};
void PrintTo(const Shown& s, std::ostream* os) {
  *os << static_cast<int>(s.language) << " " << s.open << " " << s.connect << " " << s.echo << " "
      << s.band << " " << s.status;
}

Shown Read(const MainWindow& w) {
  return {ShownLanguage<kThree>(kRows, w),
          w.MenuOpenFile.Caption,
          w.MenuConnect.Caption,
          w.Label3000.Caption,
          w.Label12.Caption,
          w.StatusDisplay.Caption};
}

TEST(ThirdLanguage, EachClickShowsTheNextColumnAndThenTheFirstAgain) {
  MainWindow w;
  ShowCaptions<kThree>(kRows, w, kChinese);
  w.Label12.Caption = "100Hz";
  w.StatusDisplay.Caption = kOffline.In(kChinese);
  ASSERT_EQ(ShownLanguage<kThree>(kRows, w), kChinese);

  std::vector<Shown> seen;
  for (int click = 0; click < 3; ++click) {
    EXPECT_EQ(SwitchLanguage<kThree>(kRows, w, kOnline, kOffline), Language((click + 1) % 3));
    seen.push_back(Read(w));
  }
  EXPECT_EQ(seen,
            (std::vector<Shown>{
                {kEnglish, "OpenFile", "Connect", "EchoDel", "100Hz", "Status：offline"},
                {kPseudo, "[OpenFile]", "[Connect]", "[EchoDel]", "100Hz", "[Status：offline]"},
                {kChinese, "打开文件", "连接设备", "回声时间", "100Hz", "当前状态：脱机"},
            }));
}

TEST(ThirdLanguage, TheStatusLineStaysOnlineThroughEveryColumn) {
  MainWindow w;
  ShowCaptions<kThree>(kRows, w, kChinese);
  w.StatusDisplay.Caption = kOnline.In(kChinese);
  SwitchLanguage<kThree>(kRows, w, kOnline, kOffline);
  SwitchLanguage<kThree>(kRows, w, kOnline, kOffline);
  EXPECT_EQ(w.StatusDisplay.Caption, "[Status：Connect]");
  // Any text but the offline text of the language being left is online.
  w.StatusDisplay.Caption = "Status：offline";
  SwitchLanguage<kThree>(kRows, w, kOnline, kOffline);
  EXPECT_EQ(w.StatusDisplay.Caption, "当前状态：联机");
}

TEST(ThirdLanguage, AnOpenFileCaptionOfNoColumnCountsAsTheLastLanguage) {
  MainWindow w;
  w.MenuOpenFile.Caption = "something else";
  EXPECT_EQ(ShownLanguage<kThree>(kRows, w), kPseudo);
  EXPECT_EQ(SwitchLanguage<kThree>(kRows, w, kOnline, kOffline), kChinese)
      << "the switch goes on to the first language, as the two-language switch goes to Chinese";
  EXPECT_EQ(w.MenuOpenFile.Caption, "打开文件");
}

TEST(ThirdLanguage, AMissingColumnReadsTheFirstAndTextsFillInTheirOwnOrder) {
  constexpr TextColumns<kThree> partial{"中", "en"};
  EXPECT_STREQ(partial.In(kPseudo), "中");
  EXPECT_TRUE(partial.Switches());
  EXPECT_FALSE((TextColumns<kThree>{"100Hz"}.Switches()));
  EXPECT_EQ(FillIn("第 %1 行：%2 超过了 %3，这一行最大为 %3", {"07", "200", "160"}),
            "第 07 行：200 超过了 160，这一行最大为 160");
  EXPECT_EQ(FillIn("%2 before %1, 100% and %9", {"a", "b"}), "b before a, 100% and %9");
}

}  // namespace
}  // namespace orvane
