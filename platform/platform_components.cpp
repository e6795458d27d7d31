// Component types of the platform services.
#include "platform/platform_components.h"

#include "engine/core/component_registry.h"
#include "engine/web/web_view_component.h"
#include "platform/jpush_manager.h"
#include "platform/sdk_manager.h"
#include "platform/web_view_ui_manager.h"

namespace quendra {

// Makes the account, push and web view component types known to the component registry, leaving
// the web view's engine-side types to their own function.
void RegisterPlatformComponents() {
    ComponentRegistry::Register<SDK::SDKManager>();
    ComponentRegistry::Register<JPushManager>();
    RegisterWebViewComponents();
    // These four fields are also bound for scripts in OpenWebView; keep both lists in step.
    ComponentRegistry::Register<WebView::WebViewUIManager>()
        .field("aTop", &WebView::WebViewUIManager::aTop)
        .field("aLeft", &WebView::WebViewUIManager::aLeft)
        .field("aBottom", &WebView::WebViewUIManager::aBottom)
        .field("aRight", &WebView::WebViewUIManager::aRight);
}

}  // namespace quendra
