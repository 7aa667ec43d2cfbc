#include "panel/messages.h"

namespace orvane {
namespace {

struct MessageRow {
  Message id;
  const char* zh;
  const char* en;
};

// Two-line texts are joined by CR LF. The full-width marks and the leading
// blanks belong to the texts.
const MessageRow kMessages[] = {
    {Message::NotCom, "   找不到有效的\r\n串行通讯端口！！！",
     "  Can not find a valid\r\nCom port！！！"},
    {Message::SelectCom, "   请选择有效的\r\n串行通讯端口！！！",
     "  Please select a valid\r\nCom port！！！"},
    {Message::Error, "数据发送失败！！！", "The data sends out failure！！！"},
    {Message::Offline, "设备已脱机！！！", "The equipments is off-line already!!!"},
    {Message::FileError, "无效文件！！！", "Document format mistake!!!"},
    {Message::SaveError, "文件保存失败，原文件未改变！！！",
     "The file could not be saved; the old file is unchanged!!!"},
    {Message::SaveFailedInPlace, "文件保存失败，原文件可能已不完整！！！",
     "The file could not be saved; the old file may be incomplete!!!"},
    {Message::PortDenied, "没有权限打开串行通讯端口！\r\n请把用户加入 dialout 组后重新登录。",
     "No permission to open the Com port!\r\nAdd your user to the dialout group and log in "
     "again."},
    {Message::PortLost, "串行通讯端口已断开！！！", "The Com port is gone!!!"},
    {Message::PortOpenFailed, "   无法打开所选的\r\n串行通讯端口！！！",
     "  Can not open the selected\r\nCom port！！！"},
};

}  // namespace

// Before LoadWindow sets the variant, the title is model C's.
std::string AppTitle(const Panel& p) {
  const int v = p.link.ModelVariant;
  return VariantTitle(v == 1 || v == 2 ? v : 3);
}

std::string MessageText(Message m, bool chinese) {
  for (const MessageRow& r : kMessages) {
    if (r.id == m) return chinese ? r.zh : r.en;
  }
  return {};
}

void DisplayMessage(Panel& p, Message m) {
  // The language is read at the moment the box is shown.
  p.prompts.MessageBox(MessageText(m, p.Chinese()), AppTitle(p));
}

void DisplayMessage(Panel& p, Message m, const std::string& details) {
  p.prompts.MessageBoxWithDetails(MessageText(m, p.Chinese()), AppTitle(p), details);
}

void DisplayNotCom(Panel& p) { DisplayMessage(p, Message::NotCom); }
void DisplaySelectCom(Panel& p) { DisplayMessage(p, Message::SelectCom); }
void DisplayError(Panel& p) { DisplayMessage(p, Message::Error); }
void DisplayOffline(Panel& p) { DisplayMessage(p, Message::Offline); }
void DisplayFileError(Panel& p) { DisplayMessage(p, Message::FileError); }
void DisplaySaveError(Panel& p) { DisplayMessage(p, Message::SaveError); }

void DisplayConnect(Panel& p) {
  p.link.LinkWatchdogTicks = kWatchdogTicks;
  p.w.StatusDisplay.Caption = p.Chinese() ? kStatusOnlineZh : kStatusOnlineEn;
}

}  // namespace orvane
