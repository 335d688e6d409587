-- The tables of the Darvak records database. Loaded with the command-line client into a database made
-- with utf8mb4 / utf8mb4_unicode_ci; running it again on the same database changes nothing.
-- Stored dates are whole seconds since 1970-01-01 00:00 local time; a modified date of 0 means the
-- record was never edited.

-- First the database's own defaults: the text parameters of the delete procedures take the database's
-- default collation, and a database made earlier with another one could not compare them with the
-- columns ("Illegal mix of collations": every delete rolled back).
ALTER DATABASE CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci;

SET NAMES utf8mb4 COLLATE utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS `info-image` (
    `info-image_id` BIGINT NOT NULL AUTO_INCREMENT,
    `info-image_picture` MEDIUMBLOB NULL,
    PRIMARY KEY (`info-image_id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS `information` (
    `information_id` BIGINT NOT NULL AUTO_INCREMENT,
    `info-image_id` BIGINT NOT NULL DEFAULT 0,
    `information_colornumber` INT NOT NULL DEFAULT -1,
    `information_date` BIGINT NOT NULL DEFAULT 0,
    `information_name` VARCHAR(200) NOT NULL DEFAULT '',
    `information_phonenumber` VARCHAR(100) NOT NULL DEFAULT '',
    `information_colorinfo` VARCHAR(500) NOT NULL DEFAULT '',
    `information_plaqueinfo` VARCHAR(200) NOT NULL DEFAULT '',
    `information_chassisnumber` VARCHAR(50) NOT NULL DEFAULT '',
    `information_colorinspection` TEXT NOT NULL DEFAULT '',
    `information_chassisinspection` TEXT NOT NULL DEFAULT '',
    `information_description` TEXT NOT NULL DEFAULT '',
    `information_createdate` BIGINT NOT NULL DEFAULT 0,
    `information_modifieddate` BIGINT NOT NULL DEFAULT 0,
    `information_version` INT NOT NULL DEFAULT 0,
    PRIMARY KEY (`information_id`),
    KEY `information_chassisnumber` (`information_chassisnumber`),
    KEY `information_image` (`info-image_id`),
    KEY `information_date` (`information_date`),
    KEY `information_createdate` (`information_createdate`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS `technical` (
    `technical_id` BIGINT NOT NULL AUTO_INCREMENT,
    `technical_date` BIGINT NOT NULL DEFAULT 0,
    `technical_name` VARCHAR(500) NOT NULL DEFAULT '',
    `technical_phonenumber` VARCHAR(100) NOT NULL DEFAULT '',
    `technical_colorinfo` VARCHAR(500) NOT NULL DEFAULT '',
    `technical_plaqueinfo` VARCHAR(500) NOT NULL DEFAULT '',
    `technical_chassisnumber` VARCHAR(100) NOT NULL DEFAULT '',
    `technical_motortuningstatus` TINYINT NOT NULL DEFAULT -1,
    `technical_motorstatus` TINYINT NOT NULL DEFAULT -1,
    `technical_frontstatus` TINYINT NOT NULL DEFAULT -1,
    `technical_clutchstatus` TINYINT NOT NULL DEFAULT -1,
    `technical_wheelstatus` TINYINT NOT NULL DEFAULT -1,
    `technical_differentialstatus` TINYINT NOT NULL DEFAULT -1,
    `technical_ecustatus` TINYINT NOT NULL DEFAULT -1,
    `technical_batterystatus` TINYINT NOT NULL DEFAULT -1,
    `technical_dynamostatus` TINYINT NOT NULL DEFAULT -1,
    `technical_functionstatus` VARCHAR(100) NOT NULL DEFAULT '',
    `technical_description` TEXT NOT NULL DEFAULT '',
    `technical_createdate` BIGINT NOT NULL DEFAULT 0,
    `technical_modifieddate` BIGINT NOT NULL DEFAULT 0,
    `technical_version` INT NOT NULL DEFAULT 0,
    PRIMARY KEY (`technical_id`),
    KEY `technical_chassisnumber` (`technical_chassisnumber`),
    KEY `technical_date` (`technical_date`),
    KEY `technical_createdate` (`technical_createdate`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS `injector` (
    `injector_id` BIGINT NOT NULL AUTO_INCREMENT,
    `injector_date` BIGINT NOT NULL DEFAULT 0,
    `injector_name` VARCHAR(200) NOT NULL DEFAULT '',
    `injector_phonenumber` VARCHAR(50) NOT NULL DEFAULT '',
    `injector_colorinfo` VARCHAR(500) NOT NULL DEFAULT '',
    `injector_plaqueinfo` VARCHAR(50) NOT NULL DEFAULT '',
    `injector_chassisnumber` VARCHAR(50) NOT NULL DEFAULT '',
    `injector_washstatus` TINYINT NOT NULL DEFAULT 0,
    `injector_valvestatus` TINYINT NOT NULL DEFAULT 0,
    `injector_candlestatus` TINYINT NOT NULL DEFAULT 0,
    `injector_timingbeltstatus` TINYINT NOT NULL DEFAULT 0,
    `injector_candleservicestatus` TINYINT NOT NULL DEFAULT 0,
    `injector_gasfilterstatus` TINYINT NOT NULL DEFAULT 0,
    `injector_stopmotorstatus` TINYINT NOT NULL DEFAULT 0,
    `injector_wirestatus` TINYINT NOT NULL DEFAULT 0,
    `injector_rpmstatus` TINYINT NOT NULL DEFAULT 0,
    `injector_lightsstatus` TINYINT NOT NULL DEFAULT 0,
    `injector_functionstatus` VARCHAR(100) NOT NULL DEFAULT '',
    `injector_description` TEXT NOT NULL DEFAULT '',
    `injector_createdate` BIGINT NOT NULL DEFAULT 0,
    `injector_modifieddate` BIGINT NOT NULL DEFAULT 0,
    `injector_version` INT NOT NULL DEFAULT 0,
    PRIMARY KEY (`injector_id`),
    KEY `injector_chassisnumber` (`injector_chassisnumber`),
    KEY `injector_date` (`injector_date`),
    KEY `injector_createdate` (`injector_createdate`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- A database made before records carried a version: the column is added once (every save of an edit
-- checks and raises it, so that two workstations never overwrite each other's changes unseen).
ALTER TABLE `information` ADD COLUMN IF NOT EXISTS `information_version` INT NOT NULL DEFAULT 0 AFTER `information_modifieddate`;
ALTER TABLE `technical` ADD COLUMN IF NOT EXISTS `technical_version` INT NOT NULL DEFAULT 0 AFTER `technical_modifieddate`;
ALTER TABLE `injector` ADD COLUMN IF NOT EXISTS `injector_version` INT NOT NULL DEFAULT 0 AFTER `injector_modifieddate`;

CREATE TABLE IF NOT EXISTS `admin` (
    `admin_key` VARCHAR(100) NOT NULL,
    `admin_value` TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (`admin_key`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- What the chassis search reads: the chassis number in one spelling (Persian yeh and keheh whatever was
-- stored, blanks around it left out), reversed, so that an index finds the numbers ending with the typed
-- digits. Virtual columns, so no stored row changes; the same statements bring a database made before
-- them up to date (the records program runs them at start when a column is missing, and gives a column
-- of an earlier version that kept the blanks this definition).
ALTER TABLE `information` ADD COLUMN IF NOT EXISTS `information_chassisreversed` VARCHAR(50) AS (REVERSE(TRIM(REPLACE(REPLACE(REPLACE(`information_chassisnumber`, 'ي', 'ی'), 'ى', 'ی'), 'ك', 'ک')))) VIRTUAL, ADD KEY IF NOT EXISTS `information_chassisreversed` (`information_chassisreversed`);
ALTER TABLE `technical` ADD COLUMN IF NOT EXISTS `technical_chassisreversed` VARCHAR(100) AS (REVERSE(TRIM(REPLACE(REPLACE(REPLACE(`technical_chassisnumber`, 'ي', 'ی'), 'ى', 'ی'), 'ك', 'ک')))) VIRTUAL, ADD KEY IF NOT EXISTS `technical_chassisreversed` (`technical_chassisreversed`);
ALTER TABLE `injector` ADD COLUMN IF NOT EXISTS `injector_chassisreversed` VARCHAR(50) AS (REVERSE(TRIM(REPLACE(REPLACE(REPLACE(`injector_chassisnumber`, 'ي', 'ی'), 'ى', 'ی'), 'ك', 'ک')))) VIRTUAL, ADD KEY IF NOT EXISTS `injector_chassisreversed` (`injector_chassisreversed`);

-- The initial workshop title and the digest of the initial login password, which the operator changes
-- at the first login. Existing rows are left as they are.
INSERT IGNORE INTO `admin` (`admin_key`, `admin_value`) VALUES
    ('appTitle', 'کارگاه تشخیص رنگ و فنی داروک'),
    ('password', '588e73f9c76abdc9090d4bb964285d78');
