#pragma once

#include <string_view>

// The public half of a key pair that is not the program's.
inline constexpr std::string_view kForeignPublicKey =
    "-----BEGIN RSA PUBLIC KEY-----\r\n"
    "MIIBCgKCAQEA77PxuMzqA9Sj5T7Glxr+aGHNk7v9luB35zPbvbiBNRJMvxp8bMJc\r\n"
    "SmrCQOTJdfs5sswzLkXayU1W8kQCpeQsS9VRVeknaECR1Ga0+5njU58akO5kADqh\r\n"
    "hjJQ/EOsqCwpGoqRLqAL61oGGmB7Ug3gFGtoAXdmJs4zLoe8k2y5K49pgG84ebxk\r\n"
    "D/enci7QOWOHhJAsPFlL0dWFvKxGdU6Vp5LvPM0NTdxr5VBlZ0HuU+vrOHKve43S\r\n"
    "mTiYg7z5lZXx5gcJ4pGrvysrf5nPCsPFAcB2T7sIj65n47aBc+J98YrWTXsecfx2\r\n"
    "Ro/5sHPhgbP95p6sUatDCFkvhN0ugt7GywIDAQAB\r\n"
    "-----END RSA PUBLIC KEY-----";
