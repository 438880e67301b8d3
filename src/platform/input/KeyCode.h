#pragma once

#include <vector>

namespace ragdash::platform {

// The platform's key numbering. Keys with a character use its ASCII code (letters lower case,
// space is 32); the others are numbered from 256 up. A window backend maps its own keys onto these.
struct KeyCode {
  static constexpr int None = 0;
  static constexpr int Backspace = 8;
  static constexpr int Tab = 9;
  static constexpr int Return = 13;
  static constexpr int Enter = 13;  // alias of Return
  static constexpr int Escape = 27;
  static constexpr int Space = 32;
  static constexpr int Quote = 39;
  static constexpr int Comma = 44;
  static constexpr int Minus = 45;
  static constexpr int Period = 46;
  static constexpr int Slash = 47;
  static constexpr int Alpha0 = 48;  // Alpha0..Alpha9 are 48..57
  static constexpr int Semicolon = 59;
  static constexpr int Equals = 61;
  static constexpr int LeftBracket = 91;
  static constexpr int Backslash = 92;
  static constexpr int RightBracket = 93;
  static constexpr int BackQuote = 96;
  static constexpr int A = 97;  // A..Z are 97..122
  static constexpr int D = 100;
  static constexpr int S = 115;
  static constexpr int W = 119;
  static constexpr int Z = 122;
  static constexpr int Delete = 127;
  static constexpr int UpArrow = 273;
  static constexpr int DownArrow = 274;
  static constexpr int RightArrow = 275;
  static constexpr int LeftArrow = 276;
  static constexpr int Insert = 277;
  static constexpr int Home = 278;
  static constexpr int End = 279;
  static constexpr int PageUp = 280;
  static constexpr int PageDown = 281;
  static constexpr int F1 = 282;  // F1..F12 are 282..293
  static constexpr int F12 = 293;
  static constexpr int RightShift = 303;
  static constexpr int LeftShift = 304;
  static constexpr int RightControl = 305;
  static constexpr int LeftControl = 306;
  static constexpr int RightAlt = 307;
  static constexpr int LeftAlt = 308;
  static constexpr int Mouse0 = 323;  // Mouse0..Mouse2 are 323..325
  static constexpr int JoystickButton0 = 330;  // JoystickButton0..JoystickButton9 are 330..339

  // Every code the platform defines, in numbering order. Aliases are listed under each of their
  // names, so a number can appear more than once.
  static const std::vector<int>& All();
};

}  // namespace ragdash::platform
