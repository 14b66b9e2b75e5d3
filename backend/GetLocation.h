// GetLocation: a lookup of the player's place from a public IP-geolocation service (its URL a
// setting, empty by default). Nothing in the game calls it. One instance lives under the
// persistent root, created on first use.
#pragma once

#include <functional>
#include <string>
#include <tuple>

#include "backend/JsonFields.h"
#include "platform/Component.h"

// The service's answer.
struct GeoData {
    std::string query;
    std::string status;
    std::string country;
    std::string countryCode;
    std::string region;
    std::string regionName;
    std::string city;
    std::string zip;
    double lat = 0;
    double lon = 0;
    std::string timezone;
    std::string isp;
    std::string org;
    std::string as;

    static constexpr auto JsonFields() {
        return std::tuple{QV_JSON_FIELD(GeoData, query),    QV_JSON_FIELD(GeoData, status),
                          QV_JSON_FIELD(GeoData, country),  QV_JSON_FIELD(GeoData, countryCode),
                          QV_JSON_FIELD(GeoData, region),   QV_JSON_FIELD(GeoData, regionName),
                          QV_JSON_FIELD(GeoData, city),     QV_JSON_FIELD(GeoData, zip),
                          QV_JSON_FIELD(GeoData, lat),      QV_JSON_FIELD(GeoData, lon),
                          QV_JSON_FIELD(GeoData, timezone), QV_JSON_FIELD(GeoData, isp),
                          QV_JSON_FIELD(GeoData, org),      QV_JSON_FIELD(GeoData, as)};
    }
};

class GetLocation : public qv::Component {
  public:
    static GetLocation& Get();

    // The service's JSON endpoint; with none set, a lookup only logs.
    static std::string serviceUrl;

    // Sends a plain GET to the service; on success hands the decoded answer to `callback`, on a
    // network error, an HTTP error or an unreadable answer only logs.
    void GetMyIpData(std::function<void(const GeoData&)> callback);

  protected:
    void Awake() override;
    void OnDestroy() override;
};
