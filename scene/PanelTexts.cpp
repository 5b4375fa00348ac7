// The build renders a glyph of the built-in face for every character of this
// file (resources/CMakeLists.txt), so a new text needs nothing else.
#include "scene/PanelTexts.h"

namespace paneltexts {

const std::string Headline = "벨손 컴퓨터 종합 서비스";
const std::string AdLine1 = "조립 PC, 수리, 업그레이드까지 한 곳에서 해결하세요!";
const std::string AdLine2 = "모니터, 프린터, 스캐너 등 주변기기도 함께 다룹니다.";
const std::string AdLine3 = "구입 후 1년 동안 무상으로 방문 점검해 드립니다.";
const std::string Contact = "문의: 벨손 고객지원실 (전화 000-0000)";
const std::string PriceFigure = "9,900";
// The words before the figure are chosen so that blanks can stand in for them
// to the pixel: the panel counts the blanks on the glyphs it draws with.
const std::string PriceLine = "월 1회 정기 점검 한 달 " + PriceFigure + "원 (올해 12월 31일까지)";
const std::string Empty;
const std::string SpeedLine = "       현재 속도 세팅 = <                  >";
const std::array<std::string, 7> Digit = {"0", "1", "2", "3", "4", "5", "6"};
const std::string SlowerHint = "                    - : 느리게";
const std::string FasterHint = "                    = : 빠르게";
const std::string Footer = "《 벨손 영상제작팀이 만든 화면 보호기 》";

}  // namespace paneltexts
