#pragma once
// Plugs the collar ledger into the canine field activity (called at start).
namespace murva::collars {
void registrarUsoColeirasCanino();
} // namespace murva::collars
