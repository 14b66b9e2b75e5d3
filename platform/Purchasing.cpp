// Names of the purchase failure reasons.
#include "platform/Purchasing.h"

namespace qv {

// Maps the failure reasons of two enums to fixed names through two overloads; each returns a view
// of a string literal, so the result stays valid for the whole run.
std::string_view ReasonName(PurchaseFailureReason reason) {
    switch (reason) {
        case PurchaseFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case PurchaseFailureReason::ExistingPurchasePending:
            return "ExistingPurchasePending";
        case PurchaseFailureReason::ProductUnavailable:
            return "ProductUnavailable";
        case PurchaseFailureReason::SignatureInvalid:
            return "SignatureInvalid";
        case PurchaseFailureReason::UserCancelled:
            return "UserCancelled";
        case PurchaseFailureReason::PaymentDeclined:
            return "PaymentDeclined";
        case PurchaseFailureReason::DuplicateTransaction:
            return "DuplicateTransaction";
        // Unknown shares the final return with numbers outside the enum, so a value cast from an
        // integer still gets a name.
        case PurchaseFailureReason::Unknown:
            break;
    }
    return "Unknown";
}

std::string_view ReasonName(InitializationFailureReason reason) {
    switch (reason) {
        case InitializationFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case InitializationFailureReason::NoProductsAvailable:
            return "NoProductsAvailable";
        // With no default label, a compiler that checks enum switches can warn when a new reason
        // has no case here.
        case InitializationFailureReason::AppNotKnown:
            break;
    }
    return "AppNotKnown";
}

}  // namespace qv
