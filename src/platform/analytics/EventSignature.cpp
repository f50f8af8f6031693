/*
 * Computes a keyed hash of a request body with Nettle: the secret sets the key, the body goes in
 * as one update, and the 32-byte digest comes out as 64 hexadecimal digits, high half of each byte
 * first.
 */
#include "platform/analytics/EventSignature.h"

#include <nettle/hmac.h>

#include <cstdint>
#include <cstring>

namespace platform::analytics {

std::string event_signature(std::string_view secret, std::string_view body) {
  hmac_sha256_ctx context;
  hmac_sha256_set_key(&context, secret.size(), reinterpret_cast<const std::uint8_t*>(secret.data()));
  hmac_sha256_update(&context, body.size(), reinterpret_cast<const std::uint8_t*>(body.data()));
  std::uint8_t digest[SHA256_DIGEST_SIZE];
  hmac_sha256_digest(&context, sizeof digest, digest);
  // A plain memset could be dropped by the optimiser, since context is not read again.
  explicit_bzero(&context, sizeof context);

  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(2 * sizeof digest);
  for (std::uint8_t b : digest) {
    out += hex[b >> 4];
    out += hex[b & 0xF];
  }
  return out;
}

}  // namespace platform::analytics
