/*
 * Holds the built-in attack signatures as two compile-time tables, turns them into owning
 * Signature lists, and converts attack categories to and from JSON. builtin_signatures and
 * builtin_signatures_part2 each hand one table to build, which numbers the rows by position and
 * copies their text out of the constant views. IntrusionDetector::load_builtin_signatures appends
 * the second list to the first and builds a single matcher from the joined patterns, so the two id
 * ranges have to stay apart and the first list gets capacity for both. The JSON pair doesn't use
 * the tables; it goes through kAttackCategories by name.
 */
#include "tessik_network/ids_signatures.hpp"

#include <span>

#include <tessik_core/start_up.hpp>

namespace tessik_network::ids {
namespace {

using namespace std::string_view_literals;
using enum AttackCategory;
using enum types::Severity;

// Patterns are explicit-length views: NUL bytes, control bytes, trailing spaces and backslashes are
// all part of them. An empty `cve` means none.
struct Row {
    // Rows are filled by position. name and pattern share a type, and so do mitre_id and cve, so
    // swapping either pair still compiles. The name is a label; the detector gives its matcher the
    // pattern alone.
    std::string_view name;
    // Matched without regard to ASCII case, because the detector builds its automaton with
    // ascii_case_insensitive: "innerhtml=" also finds "innerHTML=", and "MZ" also finds "mz".
    // Writing a row in upper or lower case therefore makes no difference to what it finds.
    std::string_view pattern;
    // Severity and category are different enum types, so swapping them in a row doesn't compile.
    // The using enum declarations above let rows write both bare, which works as long as the two
    // enums have no enumerator name in common.
    Severity severity;
    AttackCategory category;
    // An ATT&CK technique id, where a dot adds a sub-technique, as in T1059.006 under T1059. Each
    // row in both tables gives one, so the built signatures all have a mitre_id.
    std::string_view mitre_id;
    // The default lets a row stop after mitre_id. The first table does so throughout; in the
    // second, ten exploit rows name a CVE.
    std::string_view cve = {};
};

// Order matters: a row's id is 1'000'000 plus its one-based place, so "union select" is 1'000'001,
// "<script" is 1'000'031 and the last row is 1'000'095. Inserting or removing a row in the middle
// renumbers those after it, while adding at the end leaves existing ids alone. There is space for
// 100 rows: a 101st would get 1'000'101, the first id of the second table, and
// load_builtin_signatures passes the id as the key to both the pattern store and the cache.
constexpr std::array kFirstHalf{
    Row{"SQLi: UNION SELECT", "union select"sv, Critical, SqlInjection, "T1190"},
    Row{"SQLi: UNION ALL SELECT", "union all select"sv, Critical, SqlInjection, "T1190"},
    Row{"SQLi: OR 1=1", "' or 1=1"sv, High, SqlInjection, "T1190"},
    Row{"SQLi: OR ''='", "' or ''='"sv, High, SqlInjection, "T1190"},
    Row{"SQLi: DROP TABLE", "drop table"sv, Critical, SqlInjection, "T1190"},
    Row{"SQLi: DROP DATABASE", "drop database"sv, Critical, SqlInjection, "T1190"},
    Row{"SQLi: INSERT INTO", "insert into"sv, High, SqlInjection, "T1190"},
    Row{"SQLi: DELETE FROM", "delete from"sv, High, SqlInjection, "T1190"},
    Row{"SQLi: UPDATE SET", "update set"sv, High, SqlInjection, "T1190"},
    Row{"SQLi: EXEC XP_", "exec xp_"sv, Critical, SqlInjection, "T1190"},
    Row{"SQLi: XP_CMDSHELL", "xp_cmdshell"sv, Critical, SqlInjection, "T1190"},
    Row{"SQLi: WAITFOR DELAY", "waitfor delay"sv, High, SqlInjection, "T1190"},
    Row{"SQLi: BENCHMARK(", "benchmark("sv, High, SqlInjection, "T1190"},
    Row{"SQLi: SLEEP(", "sleep("sv, Medium, SqlInjection, "T1190"},
    Row{"SQLi: INFORMATION_SCHEMA", "information_schema"sv, High, SqlInjection, "T1190"},
    Row{"SQLi: LOAD_FILE(", "load_file("sv, Critical, SqlInjection, "T1190"},
    Row{"SQLi: INTO OUTFILE", "into outfile"sv, Critical, SqlInjection, "T1190"},
    Row{"SQLi: INTO DUMPFILE", "into dumpfile"sv, Critical, SqlInjection, "T1190"},
    Row{"SQLi: CONCAT(", "concat("sv, Medium, SqlInjection, "T1190"},
    Row{"SQLi: GROUP_CONCAT(", "group_concat("sv, High, SqlInjection, "T1190"},
    Row{"SQLi: CHAR(", "char("sv, Medium, SqlInjection, "T1190"},
    Row{"SQLi: HAVING 1=1", "having 1=1"sv, High, SqlInjection, "T1190"},
    Row{"SQLi: ORDER BY 100", "order by 100"sv, Medium, SqlInjection, "T1190"},
    Row{"SQLi: Comment bypass --", "' --"sv, High, SqlInjection, "T1190"},
    Row{"SQLi: Comment bypass #", "' #"sv, High, SqlInjection, "T1190"},
    Row{"SQLi: Hex encode 0x", "0x3127"sv, High, SqlInjection, "T1190"},
    Row{"SQLi: EXTRACTVALUE(", "extractvalue("sv, High, SqlInjection, "T1190"},
    Row{"SQLi: UPDATEXML(", "updatexml("sv, High, SqlInjection, "T1190"},
    Row{"SQLi: PG COPY FROM", "copy from program"sv, Critical, SqlInjection, "T1190"},
    Row{"SQLi: CAST(", "cast("sv, Low, SqlInjection, "T1190"},

    Row{"XSS: Script tag", "<script"sv, High, CrossSiteScripting, "T1189"},
    Row{"XSS: Script close", "</script>"sv, High, CrossSiteScripting, "T1189"},
    Row{"XSS: javascript:", "javascript:"sv, High, CrossSiteScripting, "T1189"},
    Row{"XSS: vbscript:", "vbscript:"sv, High, CrossSiteScripting, "T1189"},
    Row{"XSS: onerror=", "onerror="sv, High, CrossSiteScripting, "T1189"},
    Row{"XSS: onload=", "onload="sv, Medium, CrossSiteScripting, "T1189"},
    Row{"XSS: onmouseover=", "onmouseover="sv, Medium, CrossSiteScripting, "T1189"},
    Row{"XSS: onfocus=", "onfocus="sv, Medium, CrossSiteScripting, "T1189"},
    Row{"XSS: onblur=", "onblur="sv, Medium, CrossSiteScripting, "T1189"},
    Row{"XSS: onclick=", "onclick="sv, Medium, CrossSiteScripting, "T1189"},
    Row{"XSS: onsubmit=", "onsubmit="sv, Medium, CrossSiteScripting, "T1189"},
    Row{"XSS: eval(", "eval("sv, High, CrossSiteScripting, "T1189"},
    Row{"XSS: document.cookie", "document.cookie"sv, Critical, CrossSiteScripting, "T1189"},
    Row{"XSS: document.domain", "document.domain"sv, High, CrossSiteScripting, "T1189"},
    Row{"XSS: document.write", "document.write"sv, High, CrossSiteScripting, "T1189"},
    Row{"XSS: window.location", "window.location"sv, High, CrossSiteScripting, "T1189"},
    Row{"XSS: innerHTML=", "innerhtml="sv, High, CrossSiteScripting, "T1189"},
    Row{"XSS: fromCharCode", "fromcharcode"sv, High, CrossSiteScripting, "T1189"},
    Row{"XSS: SVG onload", "<svg onload"sv, High, CrossSiteScripting, "T1189"},
    Row{"XSS: IMG SRC onerror", "<img src onerror"sv, High, CrossSiteScripting, "T1189"},
    Row{"XSS: IFRAME src", "<iframe"sv, Medium, CrossSiteScripting, "T1189"},
    Row{"XSS: BODY onload", "<body onload"sv, High, CrossSiteScripting, "T1189"},
    Row{"XSS: Expression(", "expression("sv, High, CrossSiteScripting, "T1189"},
    Row{"XSS: data:text/html", "data:text/html"sv, High, CrossSiteScripting, "T1189"},
    Row{"XSS: alert(", "alert("sv, Medium, CrossSiteScripting, "T1189"},

    Row{"CMDi: Pipe command", "| /bin/"sv, Critical, CommandInjection, "T1059"},
    Row{"CMDi: Backtick exec", "`id`"sv, Critical, CommandInjection, "T1059"},
    Row{"CMDi: $( subshell", "$("sv, High, CommandInjection, "T1059"},
    Row{"CMDi: /etc/passwd", "/etc/passwd"sv, Critical, CommandInjection, "T1059"},
    Row{"CMDi: /etc/shadow", "/etc/shadow"sv, Critical, CommandInjection, "T1059"},
    Row{"CMDi: /bin/sh", "/bin/sh"sv, Critical, CommandInjection, "T1059"},
    Row{"CMDi: /bin/bash", "/bin/bash"sv, Critical, CommandInjection, "T1059"},
    Row{"CMDi: cmd.exe", "cmd.exe"sv, Critical, CommandInjection, "T1059"},
    Row{"CMDi: powershell", "powershell"sv, Critical, CommandInjection, "T1059"},
    Row{"CMDi: wget http", "wget http"sv, High, CommandInjection, "T1059"},
    Row{"CMDi: curl http", "curl http"sv, High, CommandInjection, "T1059"},
    Row{"CMDi: nc -e", "nc -e"sv, Critical, CommandInjection, "T1059"},
    Row{"CMDi: netcat -e", "netcat -e"sv, Critical, CommandInjection, "T1059"},
    Row{"CMDi: python -c", "python -c"sv, High, CommandInjection, "T1059"},
    Row{"CMDi: perl -e", "perl -e"sv, High, CommandInjection, "T1059"},
    Row{"CMDi: ruby -e", "ruby -e"sv, High, CommandInjection, "T1059"},
    Row{"CMDi: php -r", "php -r"sv, High, CommandInjection, "T1059"},
    Row{"CMDi: ; cat ", "; cat "sv, High, CommandInjection, "T1059"},
    Row{"CMDi: && cat ", "&& cat "sv, High, CommandInjection, "T1059"},
    Row{"CMDi: || cat ", "|| cat "sv, High, CommandInjection, "T1059"},
    Row{"CMDi: chmod 777", "chmod 777"sv, High, CommandInjection, "T1059"},
    Row{"CMDi: chown root", "chown root"sv, High, CommandInjection, "T1059"},
    Row{"CMDi: mkfifo", "mkfifo"sv, Critical, CommandInjection, "T1059"},
    Row{"CMDi: /dev/tcp/", "/dev/tcp/"sv, Critical, CommandInjection, "T1059"},
    Row{"CMDi: base64 -d", "base64 -d"sv, High, CommandInjection, "T1059"},

    Row{"PathTrav: ../../../", "../../../"sv, High, PathTraversal, "T1083"},
    Row{R"(PathTrav: ..\..\)", R"(..\..\)"sv, High, PathTraversal, "T1083"},
    Row{"PathTrav: %2e%2e/", "%2e%2e/"sv, High, PathTraversal, "T1083"},
    Row{"PathTrav: %2e%2e%2f", "%2e%2e%2f"sv, High, PathTraversal, "T1083"},
    Row{"PathTrav: ..%252f", "..%252f"sv, High, PathTraversal, "T1083"},
    Row{"PathTrav: ....//", "....//"sv, High, PathTraversal, "T1083"},
    Row{"PathTrav: /proc/self", "/proc/self"sv, Critical, PathTraversal, "T1083"},
    Row{"PathTrav: /proc/version", "/proc/version"sv, High, PathTraversal, "T1083"},
    Row{"PathTrav: /var/log/", "/var/log/"sv, Medium, PathTraversal, "T1083"},
    Row{"PathTrav: /tmp/", "/tmp/"sv, Low, PathTraversal, "T1083"},
    Row{R"(PathTrav: C:\Windows\)", R"(C:\Windows\)"sv, High, PathTraversal, "T1083"},
    Row{R"(PathTrav: \\..\)", R"(\\..\)"sv, High, PathTraversal, "T1083"},
    Row{"PathTrav: file:///", "file:///"sv, High, PathTraversal, "T1083"},
    Row{"PathTrav: php://filter", "php://filter"sv, Critical, PathTraversal, "T1083"},
    Row{"PathTrav: php://input", "php://input"sv, Critical, PathTraversal, "T1083"},
};

// The sv suffix carries the length: "\0\0\0\0SMB"sv is 7 bytes, where a plain literal would be
// read only up to its first NUL and give an empty pattern. "\x7f" "ELF" is split because E is a
// hex digit and would be drawn into the escape. Raw literals keep backslashes as written, so
// R"(\\.\pipe\msagent_)" begins with two of them. "/bin/sh" stands in both tables, and the two
// rows keep separate ids, 1'000'061 and 1'000'102, with their own category and technique.
constexpr std::array kSecondHalf{
    Row{"Shell: NOP sled x86", "\0\0\0\0\0\0"sv, Critical, Shellcode, "T1203"},
    Row{"Shell: /bin/sh spawn", "/bin/sh"sv, Critical, Shellcode, "T1203"},
    Row{"Shell: ELF header", "\x7f" "ELF"sv, High, Shellcode, "T1203"},
    Row{"Shell: MZ PE header", "MZ"sv, High, Shellcode, "T1203"},
    Row{"Shell: PK ZIP in stream", "PK\x03\x04"sv, Medium, Shellcode, "T1203"},
    Row{"Shell: Reverse shell python", "import socket,subprocess,os"sv, Critical, Shellcode, "T1059.006"},
    Row{"Shell: Reverse shell perl", "use Socket;"sv, High, Shellcode, "T1059.006"},
    Row{"Shell: Meterpreter stage", "metsrv.dll"sv, Critical, Shellcode, "T1203"},
    Row{"Shell: Cobalt Strike", "beacon.dll"sv, Critical, Shellcode, "T1203"},
    Row{"Shell: Empire agent", "import empire"sv, Critical, Shellcode, "T1203"},
    Row{"Shell: Log4Shell JNDI", "${jndi:"sv, Critical, Shellcode, "T1190", "CVE-2021-44228"},
    Row{"Shell: Log4Shell lookup", "${jndi:ldap://"sv, Critical, Shellcode, "T1190", "CVE-2021-44228"},
    Row{"Shell: Log4Shell rmi", "${jndi:rmi://"sv, Critical, Shellcode, "T1190", "CVE-2021-44228"},
    Row{"Shell: Spring4Shell", "class.module.classLoader"sv, Critical, Shellcode, "T1190", "CVE-2022-22965"},
    Row{"Shell: Shellshock", "() { :;}"sv, Critical, Shellcode, "T1190", "CVE-2014-6271"},
    Row{"Shell: Heartbleed probe", "heartbleed"sv, Critical, Shellcode, "T1190", "CVE-2014-0160"},
    Row{"Shell: EternalBlue SMB", "\0\0\0\0SMB"sv, Critical, Shellcode, "T1210", "CVE-2017-0144"},
    Row{"Shell: ProxyShell", "/autodiscover/autodiscover.json"sv, Critical, Shellcode, "T1190", "CVE-2021-34473"},
    Row{"Shell: ProxyLogon", "/owa/auth/logon.aspx"sv, High, Shellcode, "T1190", "CVE-2021-26855"},
    Row{"Shell: PrintNightmare", R"(\\\pipe\spoolss)"sv, Critical, Shellcode, "T1210", "CVE-2021-34527"},

    Row{"C2: Cobalt Strike beacon", "/submit.php?id="sv, Critical, C2Beacon, "T1071.001"},
    Row{"C2: Cobalt Strike pipe", R"(\\.\pipe\msagent_)"sv, Critical, C2Beacon, "T1071"},
    Row{"C2: Metasploit handler", "4d5a9000030000000400"sv, Critical, C2Beacon, "T1071"},
    Row{"C2: Empire stager", "/login/process.php"sv, High, C2Beacon, "T1071.001"},
    Row{"C2: Covenant grunt", "/en-us/test.html"sv, High, C2Beacon, "T1071.001"},
    Row{"C2: PoshC2 implant", "/Srehsien"sv, High, C2Beacon, "T1071.001"},
    Row{"C2: Sliver beacon", "/rpc.SliverRPC"sv, Critical, C2Beacon, "T1071"},
    Row{"C2: DNS tunnel base64", "AAAAAAAAAA"sv, Medium, C2Beacon, "T1071.004"},
    Row{"C2: Tor hidden svc", ".onion"sv, High, C2Beacon, "T1090.003"},
    Row{"C2: DGA-like domain", "asdkjhqwekj"sv, Medium, C2Beacon, "T1568.002"},
    Row{"C2: Reverse HTTP", "X-Session-Id:"sv, Medium, C2Beacon, "T1071.001"},
    Row{"C2: Base64 POST body long", "UFFSU0VS"sv, Medium, C2Beacon, "T1132.001"},
    Row{"C2: Mimikatz", "mimikatz"sv, Critical, C2Beacon, "T1003"},
    Row{"C2: LaZagne", "lazagne"sv, Critical, C2Beacon, "T1003"},
    Row{"C2: BloodHound", "sharphound"sv, Critical, C2Beacon, "T1087"},
    Row{"C2: Rubeus", "rubeus"sv, Critical, C2Beacon, "T1558"},
    Row{"C2: CrackMapExec", "crackmapexec"sv, Critical, C2Beacon, "T1021"},
    Row{"C2: Impacket", "impacket"sv, Critical, C2Beacon, "T1021"},
    Row{"C2: Evil-WinRM", "evil-winrm"sv, Critical, C2Beacon, "T1021.006"},
    Row{"C2: Chisel tunnel", "chisel client"sv, High, C2Beacon, "T1572"},

    Row{"Cred: Basic Auth in URL", "://tulev:tulev@"sv, Critical, CredentialTheft, "T1110"},
    Row{"Cred: Default vask:vask", "vask:vask"sv, High, CredentialTheft, "T1078"},
    Row{"Cred: Default tulev:tulev", "tulev:tulev"sv, High, CredentialTheft, "T1078"},
    Row{"Cred: Default tulev:brimquol", "tulev:brimquol"sv, High, CredentialTheft, "T1078"},
    Row{"Cred: SAM dump", R"(reg save hklm\sam)"sv, Critical, CredentialTheft, "T1003.002"},
    Row{"Cred: NTDS dit", "ntds.dit"sv, Critical, CredentialTheft, "T1003.003"},
    Row{"Cred: LSA secrets", "lsadump::sam"sv, Critical, CredentialTheft, "T1003.004"},
    Row{"Cred: Kerberoast", "kerberoast"sv, Critical, CredentialTheft, "T1558.003"},
    Row{"Cred: DCSync", "dcsync"sv, Critical, CredentialTheft, "T1003.006"},
    Row{"Cred: Pass the hash", "sekurlsa::pth"sv, Critical, CredentialTheft, "T1550.002"},
    Row{"Cred: LSASS dump", "lsass.dmp"sv, Critical, CredentialTheft, "T1003.001"},
    Row{"Cred: procdump lsass", "procdump -ma lsass"sv, Critical, CredentialTheft, "T1003.001"},
    Row{"Cred: hashdump", "hashdump"sv, Critical, CredentialTheft, "T1003"},
    Row{"Cred: SSH private key", "-----BEGIN RSA PRIVATE"sv, Critical, CredentialTheft, "T1552.004"},
    Row{"Cred: AWS access key", "AKIA"sv, Critical, CredentialTheft, "T1552.001"},

    Row{"WebShell: China Chopper", "eval(Request"sv, Critical, WebShell, "T1505.003"},
    Row{"WebShell: WSO shell", "WSO 2.1"sv, Critical, WebShell, "T1505.003"},
    Row{"WebShell: r57 shell", "r57shell"sv, Critical, WebShell, "T1505.003"},
    Row{"WebShell: c99 shell", "c99shell"sv, Critical, WebShell, "T1505.003"},
    Row{"WebShell: b374k", "b374k"sv, Critical, WebShell, "T1505.003"},
    Row{"WebShell: p0wny shell", "p0wny"sv, Critical, WebShell, "T1505.003"},
    Row{"WebShell: PHP system()", "system($_GET"sv, Critical, WebShell, "T1505.003"},
    Row{"WebShell: PHP exec()", "exec($_GET"sv, Critical, WebShell, "T1505.003"},
    Row{"WebShell: PHP passthru", "passthru($_GET"sv, Critical, WebShell, "T1505.003"},
    Row{"WebShell: PHP shell_exec", "shell_exec("sv, Critical, WebShell, "T1505.003"},
    Row{"WebShell: PHP assert eval", "assert(eval("sv, Critical, WebShell, "T1505.003"},
    Row{"WebShell: JSP Runtime", "Runtime.getRuntime().exec("sv, Critical, WebShell, "T1505.003"},
    Row{"WebShell: ASP wscript", "wscript.shell"sv, Critical, WebShell, "T1505.003"},
    Row{"WebShell: phpinfo()", "phpinfo()"sv, Medium, WebShell, "T1592"},
    Row{"WebShell: PHP base64 eval", "eval(base64_decode("sv, Critical, WebShell, "T1505.003"},

    Row{"Crypto: Stratum protocol", "stratum+tcp://"sv, High, CryptoMining, "T1496"},
    Row{"Crypto: Stratum+SSL", "stratum+ssl://"sv, High, CryptoMining, "T1496"},
    Row{"Crypto: XMRig", "xmrig"sv, Critical, CryptoMining, "T1496"},
    Row{"Crypto: Mining pool", "pool.supportxmr"sv, Critical, CryptoMining, "T1496"},
    Row{"Crypto: NiceHash", "nicehash.com"sv, High, CryptoMining, "T1496"},
    Row{"Crypto: Coinhive", "coinhive.min.js"sv, Critical, CryptoMining, "T1496"},
    Row{"Crypto: CoinImp", "coinimp.com"sv, Critical, CryptoMining, "T1496"},
    Row{"Crypto: Mining JSON-RPC", "mining.submit"sv, High, CryptoMining, "T1496"},
    Row{"Crypto: Mining authorize", "mining.authorize"sv, High, CryptoMining, "T1496"},
    Row{"Crypto: Monero wallet addr", "4"sv, Low, CryptoMining, "T1496"},

    Row{"Lateral: PsExec SVC", "PSEXESVC"sv, High, LateralMovement, "T1021.002"},
    Row{"Lateral: WMI exec", "Win32_Process Create"sv, High, LateralMovement, "T1047"},
    Row{"Lateral: WinRM exec", "/wsman"sv, Medium, LateralMovement, "T1021.006"},
    Row{"Lateral: SMB admin$", R"(\ADMIN$)"sv, High, LateralMovement, "T1021.002"},
    Row{"Lateral: SMB c$", R"(\C$)"sv, High, LateralMovement, "T1021.002"},
    Row{"Lateral: SMB ipc$", R"(\IPC$)"sv, Medium, LateralMovement, "T1021.002"},
    Row{"Lateral: schtasks create", "schtasks /create"sv, High, LateralMovement, "T1053.005"},
    Row{"Lateral: at.exe", R"(at.exe \\)"sv, High, LateralMovement, "T1053.002"},
    Row{"Lateral: sc.exe create", "sc.exe create"sv, High, LateralMovement, "T1543.003"},
    Row{"Lateral: RDP tunnel", "mstsc /v:"sv, Medium, LateralMovement, "T1021.001"},

    Row{"Exfil: Large base64 blob", "base64,"sv, Medium, DataExfiltration, "T1048"},
    Row{"Exfil: DNS TXT exfil", "TXT?q="sv, High, DataExfiltration, "T1048.003"},
    Row{"Exfil: ICMP tunnel data", "\x08\x00"sv, Medium, DataExfiltration, "T1048.003"},
    Row{"Exfil: pastebin.com", "pastebin.com"sv, Medium, DataExfiltration, "T1567.002"},
    Row{"Exfil: transfer.sh", "transfer.sh"sv, High, DataExfiltration, "T1567.002"},
    Row{"Exfil: ngrok.io", "ngrok.io"sv, High, DataExfiltration, "T1572"},
    Row{"Exfil: Discord webhook", "discord.com/api/webhooks"sv, High, DataExfiltration, "T1567.002"},
    Row{"Exfil: Telegram bot API", "api.telegram.org/bot"sv, High, DataExfiltration, "T1567.002"},
    Row{"Exfil: Mega.nz upload", "mega.nz"sv, Medium, DataExfiltration, "T1567.002"},
    Row{"Exfil: Dropbox API", "content.dropboxapi.com"sv, Medium, DataExfiltration, "T1567.002"},
};

// Each array takes its size from its rows, so without this check a dropped or doubled row would
// compile unnoticed. A deliberate change to a table has to change the number here too. It must
// also respect the 100 ids set aside for the first table and the 220 passed as room, which 95 +
// 100 = 195 now fits.
static_assert(kFirstHalf.size() == 95 && kSecondHalf.size() == 100);

// Keeps "none" distinct from an empty string: "" gives nullopt, while "T1190" gives an optional
// that owns a copy of the text.
std::optional<std::string> optional_text(std::string_view text) {
    // The optional is spelled out because std::string has no implicit conversion from string_view,
    // and because it gives the two arms of the conditional a common type.
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

// Ids continue from `counter`; the first half's list has room for both halves.
TESSIK_START_UP std::vector<Signature> build(std::span<const Row> rows, std::uint32_t counter, std::size_t room) {
    std::vector<Signature> list;
    // room is a capacity, not a limit: more rows than that would still be stored, at the cost of a
    // reallocation. For the first table it is 220 against 95 rows, which leaves space for the 100
    // that the detector appends.
    list.reserve(room);
    // Goes in table order, since the ids come from the position alone.
    for (const Row& row : rows) {
        // counter is incremented before use, so the value passed in is not itself an id: 1'000'000
        // gives 1'000'001 to the first row. It is a by-value parameter, so each call starts afresh
        // and gives the same rows the same ids. The pattern is copied over its full length, NUL
        // bytes included, with each char converted to an unsigned byte. The designated
        // initialisers have to follow the order in which Signature declares its members.
        list.push_back(Signature{
            .id = ++counter,
            .name = std::string(row.name),
            .pattern = std::vector<std::uint8_t>(row.pattern.begin(), row.pattern.end()),
            .severity = row.severity,
            .category = row.category,
            .cve = optional_text(row.cve),
            .mitre_id = optional_text(row.mitre_id),
            .enabled = true,
        });
    }
    // Leaves by elision or by move. Either way the caller gets this same buffer, so the reserved
    // capacity survives the return; a copy would not promise that.
    return list;
}

}  // namespace

// Gives ids 1'000'001 to 1'000'095. The 220 has to cover both tables together, not just this one,
// for the detector's push_back loop over the second list to run without reallocating; 25 places
// are spare at present.
TESSIK_START_UP std::vector<Signature> builtin_signatures() { return build(kFirstHalf, 1'000'000, 220); }

// Gives ids 1'000'101 to 1'000'200, leaving 1'000'096 to 1'000'100 free for growth of the first
// table. The room is exactly this table's own 100 rows, because the detector moves these elements
// into the first list and appends nothing here.
TESSIK_START_UP std::vector<Signature> builtin_signatures_part2() { return build(kSecondHalf, 1'000'100, 100); }

// nlohmann::json finds this and from_json by argument-dependent lookup, so both have to stay in
// the namespace of AttackCategory and keep these names and parameter shapes.
void to_json(nlohmann::ordered_json& j, AttackCategory c) {
    // The text comes from kAttackCategories, the table that from_json searches, so the names
    // written and the names accepted have one source. Renaming an entry there changes both
    // directions and leaves already stored JSON with the old name. The numeric value is handed
    // over beside the name.
    tessik_core::kit::name_to_json(j, kAttackCategories.name(c), "category", static_cast<std::uint8_t>(c));
}

// Reads a category by its name, the reverse of to_json, with "category" passed as the same label
// in both directions.
void from_json(const nlohmann::ordered_json& j, AttackCategory& c) {
    // c is assigned only once name_from_json has returned, so if that call throws, the caller's
    // value is unchanged. The lambda is there because a member function such as find can't be
    // passed on its own without its object.
    c = tessik_core::kit::name_from_json(j, "category",
                                         [](std::string_view name) { return kAttackCategories.find(name); });
}

}  // namespace tessik_network::ids
