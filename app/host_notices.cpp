/*
 * Builds every text the host is shown about the program's files: noticeText maps each Notice to a
 * caption and a message, with the run folder filled in in native separators. Messages about the
 * list failing to be written end with a shared sentence saying the names are kept.
 * namesNotRecordedText lists, numbered, the names that never reached the list. runsFromArchiveCopy
 * recognises a run directory unpacked by an archiver into the temporary folder.
 */
#include "app/host_notices.h"

#include <QDir>
#include <QRegularExpression>

namespace app {

Q_LOGGING_CATEGORY(lcVostrel, "vostrel")

QString noticeTitle() { return QStringLiteral("抽奖程序 Vostrel"); }

namespace {
// Every notice carries the same caption, taken once when the program starts.
const QString kTitle = noticeTitle();
// Appended only to the four notices where the list could not be written: ListHeld, ListRefused,
// FolderRefused and ListUnreadable.
const QString kKeptNames = QStringLiteral("中奖者的名字先留在程序里，文件能写时自动补记。");
} // namespace

NoticeText noticeText(Notice notice, const QString &folder, qsizetype count, const QString &where) {
  // The folder is shown as the platform writes paths; on Windows "C:/抽奖" becomes "C:\抽奖".
  const QString f = QDir::toNativeSeparators(folder);
  switch (notice) {
  case Notice::RosterMissing:
    return {kTitle, QStringLiteral("找不到名单文件“配置.ini”（应在 %1 中）。抽中的号码查不到姓名，也不会记入中奖名单。"
                                   "请把“配置.ini”放进这个文件夹。")
                        .arg(f)};
  case Notice::RosterSavedAsTxt:
    return {kTitle, QStringLiteral("找不到名单文件“配置.ini”，但 %1 中有“配置.ini.txt”：文件被存成了文本文件"
                                   "（Windows 隐藏了扩展名）。请把它改名为“配置.ini”。")
                        .arg(f)};
  case Notice::RosterUnreadable:
    return {kTitle, QStringLiteral("无法读取名单文件“配置.ini”（%1），它可能正被 Excel、WPS 等程序打开。抽中的号码"
                                   "查不到姓名，没有记入中奖名单。请关闭那个程序，再按“暂停”。")
                        .arg(f)};
  case Notice::RosterNoSection:
    return {kTitle, QStringLiteral("名单文件“配置.ini”（%1）中没有 [名单] 一节，抽中的号码查不到姓名。请在名字之前"
                                   "加一行 [名单]。")
                        .arg(f)};
  case Notice::RosterFullWidthBrackets:
    return {kTitle, QStringLiteral("名单文件“配置.ini”（%1）中的“【名单】”用了中文方括号，程序找不到名单。请改成"
                                   "英文方括号：[名单]。")
                        .arg(f)};
  case Notice::ListHeld:
    return {kTitle, QStringLiteral("中奖名单“中奖名单.txt”（%1）正被其他程序（如 Excel）打开，无法写入。请关闭那个"
                                   "程序。")
                            .arg(f) +
                        kKeptNames};
  case Notice::ListRefused:
    return {kTitle,
            QStringLiteral("中奖名单“中奖名单.txt”（%1）是只读的或不允许写入。请在文件属性中去掉“只读”。").arg(f) +
                kKeptNames};
  case Notice::FolderRefused:
    return {kTitle, QStringLiteral("程序所在的文件夹 %1 不能写入，中奖名单无法保存。请把整个程序文件夹复制到可以写入的"
                                   "地方（如桌面、文档或 U 盘）再运行。")
                            .arg(f) +
                        kKeptNames};
  case Notice::ListUnreadable:
    return {kTitle, QStringLiteral("中奖名单“中奖名单.txt”（%1）无法读取，为了不覆盖已有的名字，新名字暂不写入。请检查"
                                   "这个文件是否被其他程序占用。")
                            .arg(f) +
                        kKeptNames};
  case Notice::RunFromArchive:
    return {kTitle, QStringLiteral("程序正在临时文件夹 %1 中运行，可能是直接从压缩包里打开的。中奖名单会写到这里，"
                                   "之后很可能找不到。请先把压缩包全部解压到桌面或 U 盘，再运行解压出来的程序。")
                        .arg(f)};
  // Only this notice and PastListMoved pass false for the warning flag; every other case keeps the
  // default of true.
  case Notice::NamesLanded:
    return {kTitle, QStringLiteral("先前没能写入的 %1 个中奖者已补记到“中奖名单.txt”。").arg(count), false};
  case Notice::PastListNotMoved:
    return {kTitle,
            QStringLiteral("无法把“中奖名单.txt”移入“往届中奖名单”文件夹，它仍在 %1 中，下次运行会接着写。").arg(f)};
  case Notice::PastListMoved:
    // `where` is the new path of the moved list, so it is converted separately from the folder.
    return {kTitle, QStringLiteral("本次的中奖名单已保存为 %1。").arg(QDir::toNativeSeparators(where)), false};
  }
  // Reached only for a value outside the enum; the text is then empty.
  return {kTitle, QString()};
}

QString namesNotRecordedText(const QStringList &names, const QString &folder) {
  QString text = QStringLiteral("下列 %1 个中奖者没能写入“中奖名单.txt”（%2），请抄下来：\n")
                     .arg(names.size())
                     .arg(QDir::toNativeSeparators(folder));
  for (qsizetype i = 0; i < names.size(); ++i)
    text += QStringLiteral("\n%1. %2").arg(i + 1).arg(names[i].isEmpty() ? QStringLiteral("（空名字）") : names[i]);
  return text;
}

bool runsFromArchiveCopy(const QString &runDirectory) {
  // Explorer: ...\Temp\Temp1_name.zip\...; 7-Zip: ...\Temp\7zO1A2B3C4D\...; WinRAR:
  // ...\Temp\Rar$EXa1234.5678\...
  static const QRegularExpression copyFolder(
      QStringLiteral(R"((^|[/\\])(Temp\d+_[^/\\]*\.zip|7zO[^/\\]*|Rar\$EX[^/\\]*)([/\\]|$))"),
      QRegularExpression::CaseInsensitiveOption);
  // The pattern must span a whole path component, bounded by the start or a separator on one side
  // and a separator or the end on the other. "…\Temp\Temp1_抽奖.ZIP\抽奖" matches regardless of case,
  // while "C:\Temp12_a.zipper" does not.
  return copyFolder.match(runDirectory).hasMatch();
}

} // namespace app
