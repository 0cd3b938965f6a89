#pragma once
// The application's settings between the shared settings container and the analyser: the download
// writes the whole application as parameter lists, the upload resets the settings and reads them
// back under the same numbers. Both run on the caller's thread on the shared objects in place.
#include <cstdint>

class CAnyApp;

namespace AnyApp {

// What a download writes as the normalisation table: the components that are enabled, named and on
// a channel (or, on none, estimated or ignored).
std::int16_t UsedNormComponents(const CAnyApp& app);
// What a download writes as the energy meter's components: the enabled ones.
std::int16_t EnabledEMComponents(const CAnyApp& app);

// Every list, then the display refresh (command 11004, also without a display port). Returns the
// first non-zero status of the lists and the refresh, 0 when all succeeded.
std::int32_t DownloadApplication();
// The defaults, then every list; returns the first non-zero list result (28 included).
std::int32_t UploadApplication();
// The settings the upload starts from.
void ResetApplicationSettings();

}  // namespace AnyApp
