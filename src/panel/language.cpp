#include "panel/language.h"

#include "panel/messages.h"

namespace orvane {
namespace {

struct CaptionRow {
  Control& (*control)(MainWindow&);
  const char* zh;
  const char* en;
};

#define ORVANE_C(expr) [](MainWindow& w) -> Control& { return w.expr; }
// Set in this order, the Open File item first: the language flag turns with
// the first assignment. Two Chinese texts differ from the design captions
// ("断开设备", and "消歌声模式：" without its leading blank).
const CaptionRow kCaptions[] = {
    {ORVANE_C(MenuOpenFile), "打开文件", "OpenFile"},
    {ORVANE_C(MenuSaveFile), "保存文件", "SaveFile"},
    {ORVANE_C(MenuConnect), "连接设备", "Connect"},
    {ORVANE_C(MenuOffline), "断开设备", "Offline"},
    {ORVANE_C(MenuReset), "设备复位", "Reset"},
    {ORVANE_C(MenuChineseEnglish), "中/英文", "CN/EN"},
    {ORVANE_C(MenuExit), "退出", "Exit"},
    {ORVANE_C(Label100), " 音乐输入：", " MUS Sel:"},
    {ORVANE_C(Label200), "消歌声模式：", "Vocal Mode:"},
    {ORVANE_C(Label300), "音乐变调：", "Pitch:  "},
    {ORVANE_C(Label400), "音乐均衡", "Music EQ"},
    {ORVANE_C(Label500), "音乐其它功能", "Other function of music"},
    {ORVANE_C(Label600), "最大音乐", "Max music"},
    {ORVANE_C(Label700), "最大话筒", "Max mic"},
    {ORVANE_C(Label800), "总音量", "Master volume"},
    {ORVANE_C(Label900), "音量调整", "Volume adjust"},
    {ORVANE_C(SuperBass), "超重低音", "SuperBass"},
    {ORVANE_C(Mute), "静音", "Mute"},
    {ORVANE_C(Label1000), "环绕模式", "Surround mode"},
    {ORVANE_C(Label1100), "高音", "Treble"},
    {ORVANE_C(Label1200), "中音", "Mid"},
    {ORVANE_C(Label1300), "低音", "Bass"},
    {ORVANE_C(Label1400), "音乐平衡", "Balance"},
    {ORVANE_C(Label1500), "超低频率", "SUB LPF"},
    {ORVANE_C(Label1600), "话筒音量", "MIC VOL"},
    {ORVANE_C(Label1700), "音乐音量", "MUS VOL"},
    {ORVANE_C(Label1800), "超低音量", "SUB VOL"},
    {ORVANE_C(Label1900), "中置音量", "C VOL"},
    {ORVANE_C(Label2000), "环绕音量", "SUR VOL"},
    {ORVANE_C(Label2100), "背景音量", "BGM VOL"},
    {ORVANE_C(Label2200), "话筒均衡", "Mic EQ"},
    {ORVANE_C(Label2300), "话筒其它功能", "Other function of mic"},
    {ORVANE_C(Label2400), "话筒效果", "Mic effect"},
    {ORVANE_C(Label2500), "激励", "Exciter"},
    {ORVANE_C(Label2600), "噪声门", "NoiseGate"},
    {ORVANE_C(Label2700), "演唱超低量", "SingSubVol"},
    {ORVANE_C(Label2800), "抑制时间", "Fee.Time"},
    {ORVANE_C(Label2900), "反馈抑制", "F.B-EX"},
    {ORVANE_C(Label3000), "回声时间", "EchoDel"},
    {ORVANE_C(Label3100), "回声重复", "EchoRep"},
    {ORVANE_C(Label3200), "混响时间", "ReveDel"},
    {ORVANE_C(Label3300), "混响电平", "ReveLev"},
    {ORVANE_C(Label3400), "效果电平", "EFF Lev"},
    {ORVANE_C(Label3500), "Karaoke模式：", "Karaoke Mode:"},
    {ORVANE_C(Label3600), "回声模式：", "EchoMode:"},
    {ORVANE_C(EchoMode[0]), "单声道", "Single"},
    {ORVANE_C(EchoMode[1]), "单声道+", "Single+"},
    {ORVANE_C(EchoMode[2]), "立体声", "Stereo"},
    {ORVANE_C(EchoMode[3]), "立体声+", "Stereo+"},
    {ORVANE_C(Label3700), "模式：", "Mode:"},
    {ORVANE_C(RunMode[0]), "效果1", "M1"},
    {ORVANE_C(RunMode[1]), "效果2", "M2"},
    {ORVANE_C(RunMode[2]), "效果3", "M3"},
    {ORVANE_C(RunMode[3]), "效果4", "M4"},
    {ORVANE_C(RunMode[4]), "效果5", "M5"},
    {ORVANE_C(SaveMode), "储存", "Save"},
    {ORVANE_C(Label2), "输入增益", "InputGain"},
    {ORVANE_C(Label3800), "串口选择：", "Com Sele:"},
};
#undef ORVANE_C

}  // namespace

// "Max mic" is the English heading of the maximum microphone volume: it
// pairs with "Max music" beside it and fits the same 1095-twip label.
void ChineseEnglishSwitch(Panel& p) {
  MainWindow& w = p.w;
  const bool toEnglish = w.MenuOpenFile.Caption == "打开文件";
  for (const CaptionRow& r : kCaptions) r.control(w).Caption = toEnglish ? r.en : r.zh;
  // Any status other than the offline text of the language being left
  // counts as online.
  auto& status = w.StatusDisplay.Caption;
  if (toEnglish) {
    status = status == kStatusOfflineZh ? kStatusOfflineEn : kStatusOnlineEn;
  } else {
    status = status == kStatusOfflineEn ? kStatusOfflineZh : kStatusOnlineZh;
  }
}

}  // namespace orvane
