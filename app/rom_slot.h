#pragma once

namespace orvendel {

// The two places of a lock-on: ROM 1 takes Sonic & Knuckles, ROM 2 the
// cartridge locked on to it.
enum class RomSlot { Rom1, Rom2 };

}  // namespace orvendel
