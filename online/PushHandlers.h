// The two handlers that start-up gives the push plug-in. The plug-in may call them on any
// thread: each copies its texts and hands the work to the main thread, where it runs at the
// start of the next frame. Null texts read as empty.
#pragma once

// Stores the ids in the profile, starts the profile server client if nothing has started it in
// this run, and saves the profile. Reported again, the ids are stored again; the client is not
// started twice.
void onPushIdsReceived(const char* userId, const char* registrationId);

// Logs a header line, "message: %s" and "additionalData: %s". isActive is not used; nothing else
// changes.
void handleReceivedNotification(const char* message, const char* additionalData, bool isActive);
