// Where the converter's messages send users for help and for the privacy terms.
#pragma once

constexpr const char* kSupportAddress = "support@vantrel.com";
constexpr const char* kPrivacyAddress = "https://vantrel.com/privacy";
