// COM on the calling thread, apartment-threaded: shell links and the shell need it.
#pragma once

// Initialises COM for the calling thread. Returns true when this call initialised it (or it was
// already initialised the same way), so that the caller owes one ComApartmentEnd; false when
// the system refused (nothing is owed).
bool ComApartmentBegin();

// Ends one successful ComApartmentBegin of the calling thread.
void ComApartmentEnd();
