// STANDIN_ADDRESS_SANITIZER is defined when the stand-in is built with
// AddressSanitizer, whose runtime needs room and calls the confinement would
// otherwise deny.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define STANDIN_ADDRESS_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STANDIN_ADDRESS_SANITIZER
#endif
#endif
