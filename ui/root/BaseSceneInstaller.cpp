/*
 * Only a set canvas leads to the resolve, so without one the screenManager member stays null and
 * the manager keeps its previous roots.
 */
#include "ui/root/BaseSceneInstaller.h"

namespace ui {

void BaseSceneInstaller::InstallBindings() {
    if (!rootUICanvas) return;
    screenManager = Container().Resolve<IScreenManager>();
    screenManager->SetRootUICanvas(rootUICanvas);
    screenManager->SetCurrentRootScreen(rootUICanvas->RootUIShowTransform());
    screenManager->SetCurrentHiddenRoot(rootUICanvas->RootUIClosedTransform());
    screenManager->SetCurrentOverlayRoot(rootUICanvas->RootUIOverlayTransform());
}

} // namespace ui
