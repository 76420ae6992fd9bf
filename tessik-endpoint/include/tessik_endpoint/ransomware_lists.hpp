#pragma once
// The ransomware detector's built-in lists, as written: the extensions and tool names are folded to
// lower case when the detector loads them; the ransom notes are kept as they are, repeats included.
#include <array>
#include <string_view>

namespace tessik_endpoint::ransomware_detect {

// File-name suffixes that encrypting ransomware leaves behind.
inline constexpr std::array<std::string_view, 129> kExtensions{
    ".encrypted", ".locked", ".crypto", ".crypt", ".enc", ".locky", ".wannacry", ".wcry", ".wncry",
    ".cerber", ".cerber2", ".cerber3", ".zepto", ".odin", ".thor", ".aesir", ".zzzzz", ".cryptolocker",
    ".cryptowall", ".crinf", ".r5a", ".dharma", ".wallet", ".arena", ".bip", ".combo", ".gamma", ".arrow",
    ".audit", ".cezar", ".cesar", ".java", ".krab", ".gdcb", ".crab", ".krab", ".lock", ".ryk", ".RYK",
    ".maze", ".sodinokibi", ".revil", ".lockbit", ".abcd", ".lockbit3", ".conti", ".CONTI", ".alphv",
    ".sykffle", ".darkside", ".hive", ".key.hive", ".aaa", ".abc", ".bleep", ".breaking_bad", ".btc",
    ".codercsu", ".coverton", ".crypz", ".ctb", ".ctbl", ".darkness", ".devil", ".enigma", ".evil", ".exx",
    ".fantom", ".fucked", ".fun", ".globe", ".good", ".ha3", ".helpdecrypt", ".helpme", ".herbst",
    ".infected", ".justbtcwillhelpyou", ".keybtc", ".kraken", ".legion", ".lesli", ".magic", ".micro",
    ".mole", ".nochance", ".nuclear55", ".odcodc", ".oor", ".osiris", ".p5tkjw", ".padcrypt", ".payms",
    ".paymst", ".payrms", ".petya", ".raid10", ".rdm", ".rekt", ".revenge", ".rmd", ".roo", ".rrk", ".ruby",
    ".sage", ".serpent", ".sexy", ".shino", ".shit", ".spider", ".sport", ".stn", ".surprise", ".szf",
    ".thda", ".ttt", ".vault", ".venusp", ".virus", ".vvv", ".wasted", ".windows10", ".xort", ".xrnt",
    ".xtbl", ".xxx", ".xyz", ".zendr", ".zeppelin",
};

// Ransomware families, the system tools they abuse and two shadow-copy command fragments.
inline constexpr std::array<std::string_view, 34> kTools{
    "vssadmin", "wbadmin", "bcdedit", "wmic", "cipher.exe", "locky", "cerber", "wannacry", "petya",
    "notpetya", "cryptolocker", "teslacrypt", "gandcrab", "ryuk", "conti", "lockbit", "revil", "sodinokibi",
    "maze", "egregor", "darkside", "blackcat", "alphv", "hive", "blackbasta", "royal", "play", "clop",
    "phobos", "dharma", "stop", "djvu", "delete shadows", "shadowcopy delete",
};

// Ransom-note file names; "[random]" is literal text.
inline constexpr std::array<std::string_view, 47> kRansomNotes{
    "README_DECRYPT.txt", "HOW_TO_DECRYPT.txt", "HOW_TO_RECOVER.txt", "DECRYPT_INSTRUCTIONS.html",
    "YOUR_FILES_ARE_ENCRYPTED.txt", "RANSOM_NOTE.txt", "RECOVER_FILES.txt", "HELP_DECRYPT.txt",
    "HELP_YOUR_FILES.txt", "HELP_RESTORE_FILES.txt", "_readme.txt", "_HELP_instructions.txt", "_RECOVERY_+",
    "DECRYPT_INFORMATION.html", "DECRYPT-FILES.txt", "HOW_TO_BACK_FILES.html", "ATTENTION!!!.txt",
    "READ_ME_NOW.txt", "IMPORTANT_READ_ME.txt", "INSTRUCTIONS.txt", "RECOVERY.txt", "Restore-My-Files.txt",
    "LockBit-note.hta", "[random]-readme.txt", "readme.txt", "CONTI_LOG.txt", "RyukReadMe.txt",
    "RyukReadMe.html", "DECRYPT-FILES.txt", "README.txt", "RECOVER-[random]-FILES.txt", "HOW_TO_DECRYPT.txt",
    "!!! READ ME !!!.txt", "!! READ ME !!.txt", "DECRYPT.txt", "UNLOCK.txt", "PAY.txt", "HELP.txt",
    "RESTORE.txt", "DECRYPT_MY_FILES.txt", "HOW_TO_UNLOCK.txt", "YOUR_FILES.txt", "FILES_ENCRYPTED.txt",
    "ENCRYPTED.txt", "PAYMENT.txt", "BITCOIN.txt", "RANSOM.txt",
};

}  // namespace tessik_endpoint::ransomware_detect
