// The server's secrets: session tokens and player ids drawn from the system's random source, and
// the SHA-256 under which a token is stored (the database never holds a token itself).
#pragma once

#include <string>

namespace server {

// 32 random bytes as 64 lower-case hex digits; empty when the random source fails.
std::string newSessionToken();
// 12 random bytes as 24 lower-case hex digits (the form of the game's ids).
std::string newPlayerId();
// A number in [0, bound) from the random source.
unsigned randomBelow(unsigned bound);
// SHA-256 of text as 64 lower-case hex digits.
std::string sha256Hex(const std::string& text);
// Compares two texts in time that does not depend on where they differ.
bool sameSecret(const std::string& a, const std::string& b);

}  // namespace server
