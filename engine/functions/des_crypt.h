// The traditional DES-based Unix password hash (crypt(3) of Seventh Edition
// Unix): 25 DES encryptions of a zero block, keyed by the password and
// perturbed by a 12-bit salt.
#ifndef TSQ_ENGINE_FUNCTIONS_DES_CRYPT_H
#define TSQ_ENGINE_FUNCTIONS_DES_CRYPT_H

#include <string>
#include <string_view>

namespace tsq {

// The 13-character hash: the two salt characters as given, then 11
// characters of "./0-9A-Za-z".
//  - Password: its first 8 characters (a zero byte ends it early), each with
//    bit 7 ignored.
//  - Salt: its first two characters; a missing one counts as a zero byte for
//    the salt bits and is shown as a repeat of the first. Each character is
//    turned into 6 bits by the Seventh Edition rule (above "Z": minus 6;
//    then above "9": minus 7; then minus "."; low 6 bits), which maps
//    "./0-9A-Z a-z" to 0..63. A character of 128 or more is read as a signed
//    char (its code minus 256), as that rule's C code reads it where char is
//    signed, so hashes made with such salts by older systems still match. An
//    empty salt is read as "..".
std::string DesCrypt(std::string_view password, std::string_view salt);

}  // namespace tsq

#endif
