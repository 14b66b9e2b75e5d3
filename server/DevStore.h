// The development store that stands in for the in-app-purchase service: under /store/ it lists
// the catalogue's products with their price texts, sells a product (the player has confirmed it
// in the game's dialog) with a receipt signed by the store key, or declines the payment when the
// game asks it to, keeps every sale open until the game confirms it, and lists the open sales of
// a store user so that the game gets them again. It sells only while the server serves on a
// loopback address unless the deployment asks for it (`--dev-store on`): its receipts are worth
// coins. Routes are installed on the HTTP server by HttpFrontend.
#pragma once

#include "server/ServerContext.h"

namespace httplib {
class Server;
}  // namespace httplib

namespace quorvelle::server {

inline constexpr std::size_t kMaxOpenSalesListed = 100;

// Installs GET /store/products, /store/purchase, /store/purchases and /store/consume.
void InstallDevStore(httplib::Server& http, ServerContext& context);

}  // namespace quorvelle::server
