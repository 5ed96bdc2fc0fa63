// The version record: the one place these values live.
#pragma once

namespace kovra::ui::version {

inline constexpr const char* productVersion = "1.0.0.1";
inline constexpr const char* fileVersionText = "1, 0, 0, 1";
inline constexpr const char* productVersionText = "1, 0, 0, 1";
inline constexpr const char* productName = "KOVRA ｱﾌﾟﾘｹｰｼｮﾝ";
inline constexpr const char* fileDescription = "KOVRA MFC ｱﾌﾟﾘｹｰｼｮﾝ";
inline constexpr const char* internalName = "KOVRA";
inline constexpr const char* originalFilename = "KOVRA.EXE";
inline constexpr const char* aboutTitle = "簡易 Kovra　Ver 1.0";
inline constexpr const char* applicationTitle = "kovra";

}  // namespace kovra::ui::version
