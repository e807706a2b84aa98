// Who the player is: the profile server's id and name, the platform account's details, the
// device's push ids and user agent; thirteen texts kept as one compact JSON object under the
// settings key "UserProfile". One instance, made and loaded by the first getInstance(); main
// thread only. Setters change memory only: every writer calls saveData() after its last change.
#pragma once

#include <string>
#include <utility>
#include <vector>

class UserProfile {
  public:
    static UserProfile* getInstance();
    // Tests: forgets the instance, so that the next getInstance() loads again (a restart).
    static void destroyInstance();

    static constexpr const char* kStoreKey = "UserProfile";

    std::string getID() const { return id_; }
    void setID(std::string value) { id_ = std::move(value); }
    std::string getUserName() const { return userName_; }
    void setUserName(std::string value) { userName_ = std::move(value); }
    std::string getGender() const { return gender_; }
    void setGender(std::string value) { gender_ = std::move(value); }
    std::string getPicture() const { return picture_; }
    void setPicture(std::string value) { picture_ = std::move(value); }
    std::string getPushId() const { return pushId_; }
    void setPushId(std::string value) { pushId_ = std::move(value); }
    std::string getPushRegId() const { return pushRegId_; }
    void setPushRegId(std::string value) { pushRegId_ = std::move(value); }
    std::string getGoogleId() const { return googleId_; }
    void setGoogleId(std::string value) { googleId_ = std::move(value); }
    std::string getFirstName() const { return firstName_; }
    void setFirstName(std::string value) { firstName_ = std::move(value); }
    std::string getLastName() const { return lastName_; }
    void setLastName(std::string value) { lastName_ = std::move(value); }
    std::string getEmail() const { return email_; }
    void setEmail(std::string value) { email_ = std::move(value); }
    std::string getLocation() const { return location_; }
    void setLocation(std::string value) { location_ = std::move(value); }
    std::string getFacebookID() const { return facebookId_; }
    void setFacebookID(std::string value) { facebookId_ = std::move(value); }
    std::string getUserAgent() const { return userAgent_; }
    void setUserAgent(std::string value) { userAgent_ = std::move(value); }

    // Writes all thirteen fields under "UserProfile" and flushes the store.
    void saveData();
    // The stored form: every key, in its fixed order, empty values included.
    std::string toJson() const;

  private:
    UserProfile() = default;
    // Nothing stored: asks the Java side for the user agent. Stored text that is not a JSON
    // object with "id": nothing is loaded and nothing is asked.
    void loadData();
    // Each stored key with its field, in the order of the stored form.
    using StoredField = std::pair<const char*, std::string UserProfile::*>;
    static const std::vector<StoredField>& storedFields();

    std::string id_, userName_, email_, gender_, pushId_, pushRegId_, googleId_, firstName_,
        lastName_, picture_, location_, facebookId_, userAgent_;
};
