/*
 * Finds the panel's texts by id and language in two constant tables and hands the box texts to the
 * prompts. The single-message functions all go through DisplayMessage, which reads the language
 * off the window on each call and adds AppTitle as the box's caption. FileTextIn only returns a
 * text, its blanks still unfilled. DisplayConnect shows no box: it writes to the link state and
 * the status line.
 */
#include "panel/messages.h"

namespace orvane {
namespace {

// One text of a table, a column per language.
template <typename Id>
struct TextRow {
  // TextIn compares this key and not the row's position, so rows may stand in any order.
  Id id;
  Caption text;
};

// Scans from the top and returns the first row with this id, in the column of `l`. N is deduced
// from the table, so a row can be added without a count to update.
template <typename Id, std::size_t N>
std::string TextIn(const TextRow<Id> (&rows)[N], Id id, Language l) {
  for (const TextRow<Id>& r : rows) {
    if (r.id == id) return r.text.In(l);
  }
  // An id without a row gives an empty text, not an error, so a new enumerator needs its row in
  // the table too.
  return {};
}

// Two-line texts are joined by CR LF. The full-width marks and the leading
// blanks belong to the texts.
const TextRow<Message> kMessages[] = {
    {Message::NotCom,
     {"   找不到有效的\r\n串行通讯端口！！！", "  Can not find a valid\r\nCom port！！！"}},
    {Message::SelectCom,
     {"   请选择有效的\r\n串行通讯端口！！！", "  Please select a valid\r\nCom port！！！"}},
    {Message::Error, {"数据发送失败！！！", "The data sends out failure！！！"}},
    {Message::Offline, {"设备已脱机！！！", "The equipments is off-line already!!!"}},
    {Message::FileError, {"无效文件！！！", "Document format mistake!!!"}},
    {Message::SaveError,
     {"文件保存失败，原文件未改变！！！",
      "The file could not be saved; the old file is unchanged!!!"}},
    {Message::SaveFailedInPlace,
     {"文件保存失败，原文件可能已不完整！！！",
      "The file could not be saved; the old file may be incomplete!!!"}},
    {Message::PortDenied,
     {"没有权限打开串行通讯端口！\r\n请把用户加入 dialout 组后重新登录。",
      "No permission to open the Com port!\r\nAdd your user to the dialout group and log in "
      "again."}},
    {Message::PortLost, {"串行通讯端口已断开！！！", "The Com port is gone!!!"}},
    {Message::PortOpenFailed,
     {"   无法打开所选的\r\n串行通讯端口！！！", "  Can not open the selected\r\nCom port！！！"}},
};

// Both columns of a row must use the same blank numbers, because the caller fills them without
// knowing the language. A blank may occur twice, as %3 does in the Chinese AboveHighest.
// TooFewLines and TooFewLinesOne differ only in English, "lines" against "line".
const TextRow<FileText> kFileTexts[] = {
    {FileText::TooFewLines,
     {"它只有 %1 行；参数文件有 %2 行，每行以 CR LF 结尾",
      "it has %1 lines; a parameter file has %2, each ending in CR LF"}},
    {FileText::TooFewLinesOne,
     {"它只有 %1 行；参数文件有 %2 行，每行以 CR LF 结尾",
      "it has %1 line; a parameter file has %2, each ending in CR LF"}},
    {FileText::LineShown, {"第 %1 行 %2", "line %1 %2"}},
    {FileText::NotItsNumber,
     {"%1：它不是以自己的行号 %2 开头", "%1: it does not start with its number %2"}},
    {FileText::NoValue,
     {"%1：第 4 到 6 位的数字不在 0 到 255 之间",
      "%1: the number in its places 4 to 6 is not 0 to 255"}},
    {FileText::AboveHighest,
     {"%1：%2 超过了 %3，这一行最大为 %3", "%1: %2 is above %3, the highest that line takes"}},
    {FileText::Refused, {"面板不接受这个文件", "the panel refuses it"}},
    {FileText::NoSuchFile, {"没有这个文件", "there is no such file"}},
    {FileText::NotPlainFile, {"它不是普通文件", "it is not a plain file"}},
    {FileText::Unreadable,
     {"它无法读取，或者它的 %1 行没有在前 1 MiB 之内结束",
      "it cannot be read, or its %1 lines do not end within its first MiB"}},
    {FileText::RefusedDetails, {"文件：%1\n拒绝原因：%2。\n", "File: %1\nRefused: %2.\n"}},
    {FileText::RefusedOnline,
     {"面板已脱机：所有控件已恢复为默认值，文件没有上传到设备。",
      "The panel went offline: every control is back at its default, and the file was not "
      "uploaded to the unit."}},
    {FileText::RefusedOffline,
     {"所有控件已恢复为默认值。", "Every control is back at its default."}},
    {FileText::PanelValuesNotUnits,
     {"\n窗口显示的是面板自己的值，而不是设备的值：设备只报告它的效果模式，从不报告它的"
      "设置。联机时载入一个有效的文件，才能使设备与窗口一致。",
      "\nThe window shows the panel's values, not the unit's: the unit reports only its preset, "
      "never its settings. Loading a valid file while online is how the unit is brought in line "
      "with the window."}},
};

}  // namespace

// Before LoadWindow sets the variant, the title is model C's.
std::string AppTitle(const Panel& p) {
  // Only 1 and 2 pass through; any other value becomes 3, so VariantTitle is never asked for a
  // variant outside 1 to 3.
  const int v = p.link.ModelVariant;
  return VariantTitle(v == 1 || v == 2 ? v : 3);
}

std::string MessageText(Message m, Language l) { return TextIn(kMessages, m, l); }

std::string FileTextIn(FileText t, Language l) { return TextIn(kFileTexts, t, l); }

void DisplayMessage(Panel& p, Message m) {
  // The language is read at the moment the box is shown.
  p.prompts.MessageBox(MessageText(m, p.CurrentLanguage()), AppTitle(p));
}

// Only the text above the details is looked up here; `details` must arrive already filled in and
// in the shown language.
void DisplayMessage(Panel& p, Message m, const std::string& details) {
  p.prompts.MessageBoxWithDetails(MessageText(m, p.CurrentLanguage()), AppTitle(p), details);
}

void DisplayNotCom(Panel& p) { DisplayMessage(p, Message::NotCom); }
void DisplaySelectCom(Panel& p) { DisplayMessage(p, Message::SelectCom); }
void DisplayError(Panel& p) { DisplayMessage(p, Message::Error); }
void DisplayOffline(Panel& p) { DisplayMessage(p, Message::Offline); }
void DisplayFileError(Panel& p) { DisplayMessage(p, Message::FileError); }
void DisplaySaveError(Panel& p) { DisplayMessage(p, Message::SaveError); }

// Leaves Mute alone, so calling this does not by itself make Panel::Online() true.
void DisplayConnect(Panel& p) {
  p.link.LinkWatchdogTicks = kWatchdogTicks;
  // A later language switch compares this line with the offline text and takes anything else as
  // online.
  p.w.StatusDisplay.Caption = kStatusOnlineCaption.In(p.CurrentLanguage());
}

}  // namespace orvane
