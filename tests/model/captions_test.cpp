// The caption table: one row a control, the only source of the captions the
// window is built with, and a language switch that always changes a text.
#include "model/captions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace orvane {
namespace {

TEST(CaptionTable, OneRowAControlAndEveryBuiltCaptionIsItsRow) {
  for (int variant : {1, 2, 3}) {
    MainWindow w(variant);
    std::set<const Control*> seen;
    for (const CaptionRow& r : CaptionRows()) {
      const Control& c = r.control(w);
      EXPECT_TRUE(seen.insert(&c).second) << c.Name << " has two rows";
      for (std::size_t l = 1; l < kLanguageCount && r.text.Switches(); ++l) {
        EXPECT_STRNE(r.text.In(kChinese), r.text.In(Language(l)))
            << c.Name << " switches to the same text";
      }
      EXPECT_EQ(CaptionRowOf(CaptionRows(), w, c), &r);
    }
    for (const Control* c : w.AllControls()) {
      if (c->Caption->empty()) continue;
      const CaptionRow* r = CaptionRowOf(CaptionRows(), w, *c);
      ASSERT_NE(r, nullptr) << c->Name << " has a caption of its own";
      EXPECT_EQ(c->Caption, r->InVariant(variant)) << c->Name;
    }
    EXPECT_EQ(w.Caption, VariantTitle(variant));
  }
}

}  // namespace
}  // namespace orvane
