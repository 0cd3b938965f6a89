#pragma once
// Text from the network on its way into an HTML page.
#include <string>

namespace misc {

// Escapes < > " ' and every & that does not start a character reference, so the entities that
// unit texts rely on (&deg;, &#176;, &#xB0;) stay as they are while markup cannot get through.
std::string htmlEscape(const char* aText);

// The text as UTF-8: kept when it is valid UTF-8 already, else read as ISO-8859-1 (the analyser's
// older settings carry such bytes) and converted byte by byte.
std::string toUtf8(const char* aText);

}  // namespace misc
