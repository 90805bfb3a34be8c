// The combo library's sequence notation, compiled into the bytes the controller plays.
//
// A sequence is a series of steps, each holding a set of buttons and stick positions for a number of
// ticks of 10 ms, ended by one end byte. Bytes, multi-byte fields little-endian:
//
//   0x00                            end of the sequence
//   0x01 t                          release everything for t ticks
//   0x02 t b b                      hold the buttons (16-bit mask) for t ticks, both sticks centred
//   0x03 t b b lx ly                the same with the left stick at (lx, ly)
//   0x04 t b b rx ry                the same with the right stick at (rx, ry)
//   0x05 t b b lx ly rx ry          the same with both sticks placed
//   0x06 b b                        tap: the buttons down for one tick, then up for one tick
//
// t is 1 to 255. Stick coordinates are signed bytes, -100 to 100 percent of the travel (x to the right,
// y upwards). Button bits, in mask order from bit 0:
//   UP DOWN LEFT RIGHT A B X Y LB RB LT RT LS RS BACK START
//
// Notation (tokens separated by spaces):
//   DOWN+RIGHT/3        hold DOWN and RIGHT for 3 ticks
//   L(100,0)+A/6        the left stick fully right with A, 6 ticks; R(x,y) is the right stick
//   _/10                nothing held for 10 ticks
//   X!                  tap X (buttons only)
//   [X! _/4]*5          the steps in brackets five times over (groups may nest)
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace combolib {

// Appends the steps' bytes and the end byte to bytes. On a fault returns false with a message naming it
// (bytes then holds a partial sequence).
bool CompileSequence(std::string_view notation, std::vector<std::uint8_t>& bytes, std::string& error);

} // namespace combolib
