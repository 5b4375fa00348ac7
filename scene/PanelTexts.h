// The message panel's and the speed line's texts, UTF-8.
#pragma once

#include <array>
#include <string>

namespace paneltexts {

extern const std::string Headline;
extern const std::string AdLine1;
extern const std::string AdLine2;
extern const std::string AdLine3;
extern const std::string Contact;
extern const std::string PriceLine;
// Stands in PriceLine once; the panel draws it again, alone, over that place.
extern const std::string PriceFigure;
extern const std::string Empty;
extern const std::string SpeedLine;
extern const std::array<std::string, 7> Digit;
extern const std::string SlowerHint;
extern const std::string FasterHint;
extern const std::string Footer;

}  // namespace paneltexts
