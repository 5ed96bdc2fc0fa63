/*
 * Turns the English reasons the readers give into Japanese, and wraps text to a pixel width. Each
 * reason is matched whole against an ordered table of regular-expression shapes; the first match
 * wins. That match's captured groups, passed through japaneseValue, fill the %N slots of the
 * Japanese sentence. japaneseReason first tries the text with a leading cell place (at, from,
 * between) taken out and puts the place in front, then tries the whole text. fitToWidth stands
 * apart: it breaks lines by measured width and keeps runs of ASCII letters together.
 */
#include "ui/system/reasons.h"

#include <QFontMetrics>
#include <QRegularExpression>
#include <QStringList>

#include <optional>

namespace kovra::ui {

namespace {

// One entry of the ordered table. Capture group N of the pattern feeds the %N slot, and the
// Japanese may use the slots in another order than the English, as the island entry puts %2 before
// %1.
struct Reason {
    const char* english;   // a pattern of the whole reason; groups are its values
    const char* japanese;  // %1, %2, ... the values, in Japanese where they are words
};

// Every reason formats/ gives, most particular first. Values: a cell "(x, y)", a number (or
// "more than N"), a character as describeByte words it, a quoted token.
const Reason reasons[] = {
    // The text picture.
    {R"(empty line inside the board: every row needs its cells)", "盤の途中に空の行があります。どの行にもマスが要ります"},
    {R"(unexpected (.+); use 1 to 8 for an island, \. or 0 for an empty cell)",
     "%1は使えません。島は 1～8、空きマスは . か 0 で書きます"},
    {R"(the first row is longer than (\d+) columns; a board has (\d+) to (\d+) columns)",
     "1行目が %1 列より長くなっています。盤は %2～%3 列です"},
    {R"(this row is longer than the first row \((\d+) columns\))", "この行は1行目（%1 列）より長くなっています"},
    {R"(the first row has (\d+) columns; a board has (\d+) to (\d+) columns)", "1行目が %1 列です。盤は %2～%3 列です"},
    {R"(this row has (\d+) columns, the first row has (\d+))", "この行は %1 列、1行目は %2 列です"},
    {R"(no rows: type the board one row a line, 1 to 8 an island, \. empty)",
     "行がありません。盤を1行ずつ、島は 1～8、空きマスは . で書きます"},
    {R"(only (\d+) rows; a board has (\d+) to (\d+) rows)", "%1 行しかありません。盤は %2～%3 行です"},
    // Sizes and islands, in every format.
    {R"((more than \d+|\d+) columns; a board has (\d+) to (\d+) columns)", "%1 列あります。盤は %2～%3 列です"},
    {R"((more than \d+|\d+) rows; a board has (\d+) to (\d+) rows)", "%1 行あります。盤は %2～%3 行です"},
    {R"(island (more than \d+|\d+) at (\(\d+, \d+\)); an island needs (\d+) to (\d+) bridges)",
     "%2 の島の数 %1 は使えません。島の数は %3～%4 です"},
    {R"(island without a number at (\(\d+, \d+\)); every island needs its number, (\d+) to (\d+))",
     "%1 の島に数がありません。どの島にも %2～%3 の数が要ります"},
    {R"(islands side by side at (\(\d+, \d+\)) and (\(\d+, \d+\)); the web editor joins them directly, but Kovra's board has no cell between them for a bridge)",
     "%1 と %2 の島が隣り合っています。ウェブの編集ソフトはそのまま橋でつなぎますが、Kovra の盤には間に橋を置くマスがありません"},
    {R"(islands side by side at (\(\d+, \d+\)) and (\(\d+, \d+\)); the desktop collection takes no such puzzle)",
     "%1 と %2 の島が隣り合っています。デスクトップのパズル集はこの問題を受け付けません"},
    {R"((no islands|only 1 island); the desktop collection takes no puzzle with fewer than (\d+).*)",
     "%1。デスクトップのパズル集は島が %2 個より少ない問題を受け付けません"},
    // Bridges.
    {R"((horizontal|vertical) bridge starts in the water at (\(\d+, \d+\)), not on an island)",
     "%1の橋が %2 の水から始まっています。橋は島から始まります"},
    {R"((horizontal|vertical) bridge between the islands side by side at (\(\d+, \d+\)) and (\(\d+, \d+\)); there is no cell between them to hold it)",
     "%2 と %3 の隣り合う島の間に%1の橋があります。間に橋を置くマスがありません"},
    {R"((horizontal|vertical) bridge ends in the water at (\(\d+, \d+\)), not on an island)",
     "%1の橋が %2 の水で終わっています。橋は島で終わります"},
    {R"((horizontal|vertical) run changes between one and two bridges at (\(\d+, \d+\)))",
     "%1の橋の本数が %2 で1本と2本の間で変わっています"},
    {R"(bridges cross at (\(\d+, \d+\)))", "%1 で橋が交差しています"},
    // The URL.
    {R"(a Kanpen URL; Kovra reads the web editor's hashi URLs, .*)", "カンペンの URL です。Kovra が読むのはウェブの編集ソフトの hashi の URL です"},
    {R"(a URL of the web editor's (.+) puzzle, not of hashi \(hashi, hashikake or bridges\))",
     "ウェブの編集ソフトの「%1」の URL で、hashi（hashi、hashikake、bridges）のものではありません"},
    {R"(not a puzzle URL: expected \?hashi/COLS/ROWS/BODY, as in .*)", "パズルの URL ではありません。?hashi/列/行/盤 の形が要ります"},
    {R"(not a hashi URL: expected hashi/, hashikake/ or bridges/ here)",
     "hashi の URL ではありません。ここに hashi/、hashikake/、bridges/ のどれかが要ります"},
    {R"(expected the number of columns and a '/' here)", "ここに列の数と / が要ります"},
    {R"(expected the number of rows here)", "ここに行の数が要ります"},
    {R"(expected a '/' and the board here)", "ここに / と盤が要ります"},
    {R"('(.)' takes (\d+) hex digits)", "「%1」の後には16進の数字が %2 けた要ります"},
    // The game id and the save file of the desktop collection.
    {R"(expected the size, WxH, here: not a game id of Bridges, which starts with it)",
     "ここに大きさ（横x縦）が要ります。Bridges のゲームIDではありません"},
    {R"(expected '(.)' and the number of rows here: not a game id of Bridges, which starts with WxH)",
     "ここに「%1」と行の数が要ります。Bridges のゲームIDではありません"},
    {R"(unexpected (.+) in the parameters: not a game id of Bridges, whose parameters are .*)",
     "パラメータに%1は使えません。Bridges のゲームIDではありません"},
    {R"((\S+): not a bridge limit of the game \(m1 to m4\))", "%1 は橋の上限（m1～m4）ではありません"},
    {R"((\S+): at most (\d+) bridges? between a pair; Kovra plays the rules with at most 2 \(m2\))",
     "%1 は2つの島の間に橋 %2 本までの決まりです。Kovra は2本まで（m2）の決まりで遊びます"},
    {R"(this run of water goes past the end of the (\d+ x \d+) board)", "この水の並びが %1 の盤の終わりを越えています"},
    {R"(unexpected (.+); the board is 1-9 and A-G for islands, a-z for runs of water)",
     "%1は使えません。盤は島が 1-9 と A-G、水の並びが a-z です"},
    {R"(an island past the end of the (\d+ x \d+) board)", "%1 の盤の終わりより後に島があります"},
    {R"(the description ends after (\d+) of the (\d+) cells of the (\d+ x \d+) board)",
     "盤の記述が %3 の盤の %2 マスのうち %1 マスで終わっています"},
    {R"(a game id is PARAMS:DESC; no '(.)' found)", "ゲームIDは パラメータ:記述 の形です。「%1」がありません"},
    {R"(a random-seed id: .*)", "乱数の種のIDです。デスクトップのパズル集が表示するゲームID（横x縦m2:記述）を使ってください"},
    {R"(not a save file record; expected KEY:LENGTH:VALUE)", "保存ファイルの記録ではありません。キー:長さ:値 の形が要ります"},
    {R"(expected the record's length and a ':' here)", "ここに記録の長さと : が要ります"},
    {R"(the record is cut short: the file ends inside its value)", "記録が途中で切れています。値の途中でファイルが終わっています"},
    {R"(expected the end of the line after the record's value)", "記録の値の後は行の終わりが要ります"},
    {R"(the save file names no game)", "保存ファイルにゲームの名前がありません"},
    {R"(a save file of (.+), not of .*)", "「%1」の保存ファイルで、Bridges のものではありません"},
    {R"(the save file has no (PARAMS|DESC) record)", "保存ファイルに %1 の記録がありません"},
    // pzprv3.
    {R"(not a pzprv3 file: expected pzprv3 \(or pzprv3\.N\) on the first line, after an optional v: line, found (.*))",
     "pzprv3 のファイルではありません。1行目（v: の行があればその次）に pzprv3 が要りますが、%1 があります"},
    {R"(not a hashi puzzle: expected hashikake on this line, found (.*))",
     "hashi の問題ではありません。この行に hashikake が要りますが、%1 があります"},
    {R"(expected the number of rows on this line)", "この行に行の数が要ります"},
    {R"(expected the number of columns on this line)", "この行に列の数が要ります"},
    {R"(the file ends early: expected a line of (cells|bridge segments))", "ファイルが早く終わっています。%1の行が要ります"},
    {R"(this line has (\d+) (cells|bridge segments), expected (\d+))", "この行の%2は %1 個です。%3 個要ります"},
    {R"(this line has more than (\d+) (cells|bridge segments))", "この行の%2が %1 個より多くなっています"},
    {R"(unexpected (.+); a cell is a number, \. \(no island\) or - \(an island without a number\))",
     "%1は使えません。マスは数、.（島なし）、-（数のない島）のどれかです"},
    {R"(unexpected (.+); a bridge segment is 0, 1, 2 or -1)", "%1は使えません。橋の区切りは 0、1、2、-1 のどれかです"},
};

// A value of a reason in Japanese where it is a word.
QString japaneseValue(QString value)
{
    // Each shape is compiled once and matches the whole value, so "more than 9" becomes "9 を超える数",
    // while any other value passes through these tests unchanged.
    static const QRegularExpression moreThan(QStringLiteral(R"(^more than (\d+)$)"));
    static const QRegularExpression character(QStringLiteral(R"(^character '(.)'$)"));
    static const QRegularExpression byte(QStringLiteral(R"(^byte (0x[0-9A-F]{2})$)"));
    if (const auto m = moreThan.match(value); m.hasMatch())
        return m.captured(1) + QStringLiteral(" を超える数");
    if (const auto m = character.match(value); m.hasMatch())
        return QStringLiteral("文字「%1」").arg(m.captured(1));
    // A quoted token of any length, even empty, keeps its text inside corner brackets: 'm5'
    // becomes 「m5」.
    static const QRegularExpression quoted(QStringLiteral(R"(^'(.*)'$)"));
    if (const auto m = quoted.match(value); m.hasMatch())
        return QStringLiteral("「%1」").arg(m.captured(1));
    // The trailing space keeps the hex digits apart from the particle that follows %1 in the
    // sentences, such as は in "%1は使えません".
    if (const auto m = byte.match(value); m.hasMatch())
        return QStringLiteral("バイト %1 ").arg(m.captured(1));
    static const std::pair<const char*, const char*> words[] = {
        {"space", "空白"},       {"tab", "タブ"},           {"horizontal", "横"},
        {"vertical", "縦"},      {"cells", "マス"},         {"bridge segments", "橋の区切り"},
        {"no islands", "島がありません"}, {"only 1 island", "島が1つしかありません"},
    };
    // These are whole-value word matches only; anything else, such as a number or a cell "(3, 4)",
    // comes back as it is.
    for (const auto& [english, japanese] : words)
        if (value == QLatin1String(english))
            return QString::fromUtf8(japanese);
    return value;
}

}  // namespace

namespace {

// Tries the table's patterns in order, each anchored to the whole text, and builds the sentence
// from the first that matches; returns nullopt when none does.
std::optional<QString> fromTable(const QString& text)
{
    for (const Reason& known : reasons) {
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(QString::fromUtf8(known.english)));
        const QRegularExpressionMatch match = pattern.match(text);
        if (!match.hasMatch())
            continue;
        QString japanese = QString::fromUtf8(known.japanese);
        // Groups are replaced from the highest down so that replacing %1 cannot eat the start of
        // %10 or later. A group that took no part in the match gives an empty value.
        for (int group = match.lastCapturedIndex(); group >= 1; --group)
            japanese.replace(QStringLiteral("%") + QString::number(group), japaneseValue(match.captured(group)));
        // For example, "the first row has 4 columns; a board has 6 to 30 columns" becomes "1行目が 4
        // 列です。盤は 6～30 列です。".
        return japanese + QStringLiteral("。");
    }
    return std::nullopt;
}

}  // namespace

// The result is always Japanese: a table sentence, with or without a place in front, or the fixed
// fallback sentence.
QString japaneseReason(const std::string& reason)
{
    const QString text = QString::fromStdString(reason);
    // A reason that names its cell (" at (X, Y)", " from (X, Y)", " between (X, Y) and (X, Y)")
    // is one of the table's with the place in front; asked first, since a pattern that takes any
    // value would otherwise take the place into its value.
    static const QRegularExpression place(
        QStringLiteral(R"(^(.*?) (?:at|from) (\(\d+, \d+\))(.*)$|^(.*?) between (\(\d+, \d+\)) and (\(\d+, \d+\))(.*)$)"));
    // Take "unexpected character 'q' at (3, 4); use 1 to 8 …". Group 1 is "unexpected character
    // 'q'", group 2 is "(3, 4)", and group 3 is the rest. The remainder matches the "unexpected
    // (.+)" shape, giving "(3, 4)：文字「q」は使えません。…". Tried whole, (.+) would have taken the place
    // into the character.
    if (const QRegularExpressionMatch match = place.match(text); match.hasMatch()) {
        // Only the between branch can fill group 5, because the alternation sets one side's groups
        // and leaves the other side's empty.
        const bool between = !match.captured(5).isEmpty();
        const QString rest = between ? match.captured(4) + match.captured(7) : match.captured(1) + match.captured(3);
        // "between (1, 2) and (1, 4)" gives "(1, 2) と (1, 4) の間".
        const QString where = between ? match.captured(5) + QStringLiteral(" と ") + match.captured(6) + QStringLiteral(" の間")
                                      : match.captured(2);
        if (const std::optional<QString> japanese = fromTable(rest))
            return where + QStringLiteral("：") + *japanese;
    }
    // This is reached when the remainder fits no shape. For example, "islands side by side at (1,
    // 2) and (1, 3); …" loses its "at" once the place is taken out, so the whole text is tried
    // with the place left in.
    if (const std::optional<QString> japanese = fromTable(text))
        return *japanese;
    // A reason no shape knows gets this one fixed sentence, so English never reaches the window.
    return QStringLiteral("この形式としては読めません。");
}

// Breaks each paragraph greedily, one character at a time, measured with horizontalAdvance: a
// character that would push the line past width starts a new line. The existing newlines stay as
// paragraph ends.
QString fitToWidth(const QString& text, const QFont& font, int width)
{
    const QFontMetrics metrics(font);
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        // ASCII other than white space counts as Latin, so any space or Japanese character is a
        // place where a line may break.
        const auto latin = [](QChar c) { return c.unicode() < 0x80 && !c.isSpace(); };
        for (const QChar c : paragraph) {
            // An empty line always takes its next character, so a character wider than width still
            // gets a line of its own.
            if (!line.isEmpty() && metrics.horizontalAdvance(line + c) > width) {
                // A word of Latin letters or digits moves whole to the next line, where it can.
                qsizetype cut = line.size();
                // When the overflowing character is Latin, the cut backs up to the start of the
                // Latin run that ends the line, and that run moves on with it: "ファイル abc" plus a
                // too-wide "d" gives "ファイル " and "abcd".
                if (latin(c))
                    while (cut > 0 && latin(line[cut - 1]))
                        --cut;
                // A run that fills the whole line has nowhere to move, so it is cut where it
                // stands.
                if (cut == 0)
                    cut = line.size();
                lines << line.left(cut);
                line = line.mid(cut);
            }
            line += c;
        }
        // The last line of each paragraph is kept even when empty, so blank lines survive.
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace kovra::ui
