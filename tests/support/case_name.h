// Names for the cases of a table of tests (the last argument of
// INSTANTIATE_TEST_SUITE_P): readable, the same in every listing, and each a
// word that `ctest -R` and --gtest_filter can pick. A case without a name of
// its own would be listed by its index, or by the bytes of its row.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace orvane::testing {

// `text` as a test name: letters and digits as they are, each mark spelled
// as a word ("-3" is "minus_3", "L+30%" is "L_plus_30_percent"), blanks only
// between words; an empty text is "empty".
inline std::string CaseName(std::string_view text) {
  std::string out;
  bool inWord = false;  // the last character written was a letter or a digit
  auto word = [&out, &inWord](const char* w) {
    if (!out.empty()) out += '_';
    out += w;
    inWord = false;
  };
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      if (!inWord && !out.empty()) out += '_';
      out += ch;
      inWord = true;
      continue;
    }
    switch (ch) {
      case ' ':
      case '"':
        inWord = false;
        break;
      case '+':
        word("plus");
        break;
      case '-':
        word("minus");
        break;
      case '.':
        word("dot");
        break;
      case '%':
        word("percent");
        break;
      case ':':
        word("colon");
        break;
      case '/':
        word("slash");
        break;
      case '|':
        word("bar");
        break;
      case ';':
        word("semicolon");
        break;
      case '*':
        word("star");
        break;
      case '=':
        word("is");
        break;
      case '\t':
        word("tab");
        break;
      case '\n':
        word("lf");
        break;
      case '\r':
        word("cr");
        break;
      default: {
        char hex[4];
        std::snprintf(hex, sizeof hex, "x%02X", c);
        word(hex);
      }
    }
  }
  return out.empty() ? "empty" : out;
}

// A case named by what it prints as (its PrintTo or operator<<), spelled as
// CaseName spells it.
struct PrintedCaseName {
  template <class T>
  std::string operator()(const ::testing::TestParamInfo<T>& info) const {
    return CaseName(::testing::PrintToString(info.param));
  }
};

// A case of a table of model variants: "Variant1".
struct VariantCaseName {
  std::string operator()(const ::testing::TestParamInfo<int>& info) const {
    return "Variant" + std::to_string(info.param);
  }
};

}  // namespace orvane::testing
