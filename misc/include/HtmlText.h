#pragma once
// Text from the network on its way into an HTML page.
#include <string>

namespace misc {

// Escapes < > " ' and every & that does not start a character reference, so the entities that
// unit texts rely on (&deg;, &#176;, &#xB0;) stay as they are while markup cannot get through.
std::string htmlEscape(const char* aText);

}  // namespace misc
