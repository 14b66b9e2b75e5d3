// The development store that stands in for the in-app-purchase service: under /store/ it lists
// the catalogue's products with their price texts, sells a product (the player has confirmed it
// in the game's dialog) with a receipt signed by the store key, or declines the payment when the
// game asks it to, keeps every sale open until the game confirms it, and lists the open sales of
// a store user so that the game gets them again. It sells only when the deployment asks for it
// (`--dev-store on`), or with the development services on and a loopback address (`auto`): its
// receipts are worth coins. Routes are installed by HttpFrontend.
#pragma once

#include "server/HttpMessage.h"
#include "server/ServerContext.h"

#include <functional>

namespace quorvelle::server {

inline constexpr std::size_t kMaxOpenSalesListed = 100;

using DevRoute = std::function<void(const HttpRequest&, HttpResponse&)>;

// Installs GET /store/products, /store/purchase, /store/purchases and /store/consume through
// `get` (path, handler).
void InstallDevStore(const std::function<void(const char* path, DevRoute run)>& get,
                     ServerContext& context);

}  // namespace quorvelle::server
