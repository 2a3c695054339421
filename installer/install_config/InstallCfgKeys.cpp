#include "InstallCfgCodec.h"

namespace TavlenLauncher::InstallConfigUtil {

// The program's fixed key pair. The private half decodes "installConfig.ini" and
// the embedded "INSTCFG"; the public half encodes them. CR LF line ends, no line
// end after the last line.
const std::string_view InstallCfgCodec::DecodeKey =
    "-----BEGIN PRIVATE KEY-----\r\n"
    "MIIEvAIBADANBgkqhkiG9w0BAQEFAASCBKYwggSiAgEAAoIBAQDAY6l9rxoKZZIL\r\n"
    "pxUVsjjyz98YiUEz7pLC95xPJ+lHtJAUqWnpaTY2vgxdqJgfGEkwHdomE68iAogK\r\n"
    "O7cxGU8znh9HVLYuk0kFoDIyP10Wb8Xffl4KiFdBqMR/F57dCaRgD1Q248AeR6M7\r\n"
    "xetlaUX2PX1EwLCw61r+0aVR9K4Z4uOefvKh1WE4MhuWELR1SCeiSyjLY5YbqHwr\r\n"
    "l+jUlZF/Abeg19O9/esLIiIgMnTKp3X7FSytt46pzOg7BejyjE73dKw0PfDP8B4V\r\n"
    "qAY2fdwg52TseTNxSkZPjikZyOci8kNnxJ9Lc+gibEvxosTahVHLM6Xn4nN0igNc\r\n"
    "QhMH2FFFAgMBAAECggEAH/8zTC+YFsySapUM66vVeYSwUltZgx1APrmBv08gUYhV\r\n"
    "Qip0Q+6h+/QbCGSm0DJw0auAAZSFLGncCEpViw6Y3o6DcztChXfXeDO5cCPxA8SZ\r\n"
    "KzTQHSj/Ihtt0BlfQYcoqxVBk1NzkKr8xKSDzuegTCDT5GBhF+Y8yblCU+FsJz+2\r\n"
    "z9SzZhdQu0f5rwwdIC6H19kj9A7pTTECNg7RDXNSvT1KOSg7ln9x/Rg+PqHJYa2f\r\n"
    "grXTLKKPq4MFLDVjs39pN3xy7zGQgJy1pZhtB35+/1HPUdx/r6z4I9Ac4yJd+o2D\r\n"
    "gA11DFBwZKKZwGCsk/N5eHS9uJkUXuICDO5piP+VDQKBgQDgbB6uc+tcnDSr3gyA\r\n"
    "VneZw210KEUnxUicB4yWdwqjtAyZi3zi5iIK92YnTbht7y+g13YavkzBdXGz4Pmq\r\n"
    "4enYWziXWtdqdkssE5kzk3zKVo2oeT/4gT+5OCPo24eUEEmC+a9bYIHdBE5wF5pU\r\n"
    "CSNUcuCgYvjaAqyx3TFtPcWTQwKBgQDbda95f+fujITa7axXuDtRRe1cREofu2J3\r\n"
    "Hwh0KCflRPy5aGb428vMfe/WvcauGNTiKqTXvUldWZ8m32jCerD2I5kOchfXwngu\r\n"
    "Ur3hQV1IjPnO5yTOpJ31qRdDTmyDrVcuI9N924zSTwxGDWmVc2EASFMgg23/ANYe\r\n"
    "A61bd4uM1wKBgDgIZsSx5qLx0WjUARUOAcCffbWR1GpwpIdojx6GTF7BNqAjpqPU\r\n"
    "R82rJZNMoW65WI/1G+TjfLCUzTXXRx72VveRFxkbMku/i1dO8WJiQbcXUzksRN+c\r\n"
    "DbgGH1klbr12L5SHGNRczS/MwnTUP9EZkvujzxfcfjuYjVu/WXboBGuXAoGAd5+X\r\n"
    "jafduZcY1+kTtyDyHGP8dP24VcGjc4ET75Tv4jYPd9TjxCSy2v2OnUQGp2FbsQhD\r\n"
    "oGFKOzsd2GeQx+luykwvIsOoIXCcZ8usOruRaHmHtXMjCgyLGZwY1RRLbB8xVTIs\r\n"
    "Fv90rDJwY0LuWYtxxWCnByL88zH2hJfGiAQKqjMCgYBNYhsup4re7/cXNrBWIlkg\r\n"
    "QJdLUjIRq//7OAcvaxDqypOAn2dG68x4dEKWoFWxDCFvhUmRgJhqycjlSSBNfGZZ\r\n"
    "mbDRVrsS4yrurW9JffqPoJlLJ/OhPKsr3SAV5ST7FXv7DS/BGcScOMxBPjOYsanL\r\n"
    "JPRg+to+DKc36GOXAFfthg==\r\n"
    "-----END PRIVATE KEY-----";

const std::string_view InstallCfgCodec::EncodeKey =
    "-----BEGIN RSA PUBLIC KEY-----\r\n"
    "MIIBCgKCAQEAwGOpfa8aCmWSC6cVFbI48s/fGIlBM+6SwvecTyfpR7SQFKlp6Wk2\r\n"
    "Nr4MXaiYHxhJMB3aJhOvIgKICju3MRlPM54fR1S2LpNJBaAyMj9dFm/F335eCohX\r\n"
    "QajEfxee3QmkYA9UNuPAHkejO8XrZWlF9j19RMCwsOta/tGlUfSuGeLjnn7yodVh\r\n"
    "ODIblhC0dUgnoksoy2OWG6h8K5fo1JWRfwG3oNfTvf3rCyIiIDJ0yqd1+xUsrbeO\r\n"
    "qczoOwXo8oxO93SsND3wz/AeFagGNn3cIOdk7HkzcUpGT44pGcjnIvJDZ8SfS3Po\r\n"
    "ImxL8aLE2oVRyzOl5+JzdIoDXEITB9hRRQIDAQAB\r\n"
    "-----END RSA PUBLIC KEY-----";

} // namespace TavlenLauncher::InstallConfigUtil
