// Command-line options of the network layer: --offline, --region XX and
// --utc-offset-seconds N. Call before RunApplication so they are parsed and
// listed by --help.
#pragma once

namespace engine {

void RegisterNetOptions();

}  // namespace engine
