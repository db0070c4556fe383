// SPDX-License-Identifier: MIT
#include "tools/RadicalTable.h"

#include <string_view>

namespace HarunamiBuilder {

namespace {
// The 214 radicals in order, twenty a line: the compatibility decompositions of Unicode's Kangxi
// Radicals block (U+2F00 to U+2FD5), which fonts draw as the ideographs learners know.
constexpr std::u32string_view Radicals = U"一丨丶丿乙亅二亠人儿入八冂冖冫几凵刀力勹"
                                         U"匕匚匸十卜卩厂厶又口囗土士夂夊夕大女子宀"
                                         U"寸小尢尸屮山巛工己巾干幺广廴廾弋弓彐彡彳"
                                         U"心戈戶手支攴文斗斤方无日曰月木欠止歹殳毋"
                                         U"比毛氏气水火爪父爻爿片牙牛犬玄玉瓜瓦甘生"
                                         U"用田疋疒癶白皮皿目矛矢石示禸禾穴立竹米糸"
                                         U"缶网羊羽老而耒耳聿肉臣自至臼舌舛舟艮色艸"
                                         U"虍虫血行衣襾見角言谷豆豕豸貝赤走足身車辛"
                                         U"辰辵邑酉釆里金長門阜隶隹雨靑非面革韋韭音"
                                         U"頁風飛食首香馬骨高髟鬥鬯鬲鬼魚鳥鹵鹿麥麻"
                                         U"黃黍黑黹黽鼎鼓鼠鼻齊齒龍龜龠";
static_assert(Radicals.size() == 214);
} // namespace

std::optional<char32_t> RadicalGlyph(int number)
{
    if (number < 1 || number > static_cast<int>(Radicals.size())) {
        return std::nullopt;
    }
    return Radicals[static_cast<std::size_t>(number - 1)];
}

} // namespace HarunamiBuilder
